#pragma once
// Text on its way to a terminal with the characters that would steer the terminal shown as
// escapes: texts from a catalogue or a hosts file could otherwise set the window's title, clear
// the screen or rewrite what was printed before them.
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace quorvi::cli {

// Passes text on to another stream buffer with C0 controls and DEL as \x1b, C1 controls and the
// controls of text direction (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) as
// \u009b and bytes that are not UTF-8 as \xff. Tab and line feed pass as they are, and so does a
// carriage return that ends a line (CR LF) or is written on its own, which is how the program
// moves the cursor back over a progress line; one inside a text is shown as \r.
class TerminalTextBuffer : public std::streambuf {
  public:
    explicit TerminalTextBuffer(std::streambuf& terminal) : terminal_(terminal) {}
    // Passes on what is still held back, escaped as it stands.
    ~TerminalTextBuffer() override;
    TerminalTextBuffer(const TerminalTextBuffer&) = delete;
    TerminalTextBuffer& operator=(const TerminalTextBuffer&) = delete;

  protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    // Passes on the escaped text of `held_`, keeping back a UTF-8 sequence that may go on in the
    // next write and a carriage return whose line feed may follow, unless `at_end`.
    void pass_on(bool at_end);

    std::streambuf& terminal_;
    std::string held_;
};

// While it lives, the stream's text goes through a TerminalTextBuffer when the stream is the
// process's standard output or error on a terminal; otherwise the bytes pass unchanged, so that
// what is redirected to a file or a program stays byte for byte.
class TerminalEscaping {
  public:
    explicit TerminalEscaping(std::ostream& stream);
    ~TerminalEscaping();
    TerminalEscaping(const TerminalEscaping&) = delete;
    TerminalEscaping& operator=(const TerminalEscaping&) = delete;

  private:
    std::ostream& stream_;
    std::streambuf* original_ = nullptr;  // null: the stream was left alone
    std::unique_ptr<TerminalTextBuffer> filter_;
};

}  // namespace quorvi::cli
