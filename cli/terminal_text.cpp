/*
 * Filters text bound for a terminal. Each write is appended to a hold buffer, and pass_on forwards
 * it to the real buffer with control bytes, malformed UTF-8 and text-direction code points
 * escaped. An unfinished trailing UTF-8 sequence or carriage return waits for the next write or
 * for destruction. TerminalEscaping installs the filter only on a terminal stream and puts the
 * original buffer back when it ends.
 */
#include "cli/terminal_text.h"

#include <cstdio>

#include "cli/terminal.h"
#include "support/utf8_sequence.h"

namespace quorvi::cli {

namespace {

void append_escape(std::string& out, const char* format, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof(escape), format, value);
    out += escape;
}

bool starts_longer_sequence(unsigned char lead) {
    // Only 0xC2 to 0xF4 can lead a well-formed multi-byte sequence, so only those are worth
    // holding back for more bytes.
    return lead >= 0xC2 && lead <= 0xF4;
}

// C1 controls steer the terminal as ESC does. The marks and embeddings that set the direction
// of text reorder what follows them on the line, so a name or tip could make a message read
// differently from what it says.
bool steers_the_terminal(char32_t code_point) {
    // The test starts at zero, though pass_on asks only for multi-byte sequences, whose smallest
    // code point is 0x80, the first C1 control.
    return code_point <= 0x9F || code_point == 0x061C || code_point == 0x200E ||
           code_point == 0x200F || (code_point >= 0x202A && code_point <= 0x202E) ||
           (code_point >= 0x2066 && code_point <= 0x2069);
}

}  // namespace

TerminalTextBuffer::~TerminalTextBuffer() {
    // Held bytes are flushed even when unfinished, then the terminal is synced so nothing is left
    // behind.
    pass_on(true);
    terminal_.pubsync();
}

TerminalTextBuffer::int_type TerminalTextBuffer::overflow(int_type character) {
    if (traits_type::eq_int_type(character, traits_type::eof())) {
        // EOF is not a character: success is reported and nothing is written.
        return traits_type::not_eof(character);
    }
    char byte = traits_type::to_char_type(character);
    // Routed through xsputn so that a single character gets the same holding and escaping, the
    // lone-CR case included.
    xsputn(&byte, 1);
    return character;
}

std::streamsize TerminalTextBuffer::xsputn(const char* text, std::streamsize count) {
    // A write of exactly one CR is the progress line's return. Held text goes out first to keep
    // the order, then the CR passes raw.
    if (count == 1 && text[0] == '\r') {
        pass_on(true);
        terminal_.sputc('\r');
        return count;
    }
    held_.append(text, static_cast<std::size_t>(count));
    pass_on(false);
    return count;
}

int TerminalTextBuffer::sync() {
    return terminal_.pubsync();
}

void TerminalTextBuffer::pass_on(bool at_end) {
    std::string out;
    std::size_t pos = 0;
    while (pos < held_.size()) {
        auto byte = static_cast<unsigned char>(held_[pos]);
        if (byte == '\r') {
            // A CR as the last held byte may still be followed by LF in the next write, so it
            // waits.
            if (pos + 1 == held_.size() && !at_end) {
                break;
            }
            // In CR LF the CR passes raw and the LF goes out on the next step; "a\rb" instead
            // shows the literal text \r between a and b.
            if (pos + 1 < held_.size() && held_[pos + 1] == '\n') {
                out += '\r';
            } else {
                out += "\\r";
            }
            ++pos;
        } else if (byte < 0x80) {
            // For example, ESC (0x1B) is shown as \x1b, while tab and line feed pass as they are.
            if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F) {
                append_escape(out, "\\x%02x", byte);
            } else {
                out += static_cast<char>(byte);
            }
            ++pos;
        } else {
            Utf8Sequence sequence = utf8_sequence_at(held_, pos);
            std::string_view bytes = std::string_view(held_).substr(pos, sequence.length);
            // A malformed sequence that reaches the end of the held text with a real lead byte may
            // just be cut by the write. For example, held bytes E4 B8 wait for their third byte.
            if (!sequence.well_formed && pos + sequence.length == held_.size() && !at_end &&
                starts_longer_sequence(byte)) {
                break;
            }
            if (!sequence.well_formed) {
                // Each byte of a malformed sequence is escaped on its own; a lone 0xFF shows as
                // \xff.
                for (char invalid : bytes) {
                    append_escape(out, "\\x%02x", static_cast<unsigned char>(invalid));
                }
            } else if (char32_t point = utf8_code_point(bytes); steers_the_terminal(point)) {
                append_escape(out, "\\u%04x", static_cast<unsigned>(point));
            } else {
                out += bytes;
            }
            pos += sequence.length;
        }
    }
    // Only what was handled is dropped; bytes kept back stay at the front of held_ for the next
    // call.
    held_.erase(0, pos);
    terminal_.sputn(out.data(), static_cast<std::streamsize>(out.size()));
}

TerminalEscaping::TerminalEscaping(std::ostream& stream) : stream_(stream) {
    // Non-terminal streams and streams without a buffer are left alone, so original_ stays null.
    if (is_terminal(stream) && stream.rdbuf()) {
        filter_ = std::make_unique<TerminalTextBuffer>(*stream.rdbuf());
        // rdbuf returns the buffer it replaces, which the filter also writes into and the
        // destructor puts back.
        original_ = stream.rdbuf(filter_.get());
    }
}

TerminalEscaping::~TerminalEscaping() {
    if (original_) {
        // The stream gets its buffer back before filter_ is destroyed, so it never points at a
        // dead filter. The filter's destructor then flushes into that same original buffer.
        stream_.rdbuf(original_);
    }
}

}  // namespace quorvi::cli
