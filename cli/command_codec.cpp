// decipher / encipher: the stored-value codec, for producing and checking enciphered addresses.
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "source/enciphered_value.h"

namespace quorvi::cli {

void add_codec_commands(CLI::App& app, CliContext& context) {
    auto* decipher_command =
        app.add_subcommand("decipher", "print the text of an enciphered value");
    // The option writes into a shared string, and the callback holds a copy of that pointer, so
    // the parsed value stays alive after this function returns.
    auto hex = std::make_shared<std::string>();
    decipher_command->add_option("HEX", *hex, "enciphered value (hex text)")->required();
    decipher_command->callback([&context, hex] {
        // An empty result counts as failure, so a value that deciphers to empty text cannot be
        // told apart from one that does not decipher at all.
        std::string text = decipher(*hex, configured_pass_phrase());
        if (text.empty()) {
            context.err << "The value does not decipher.\n";
            context.exit_status = kExitFailure;
            return;
        }
        // With JSON output the text goes out as {"text": ...}; otherwise it is printed bare,
        // followed by a newline.
        if (context.json) {
            context.out << json_text(nlohmann::json{{"text", text}});
        } else {
            context.out << text << '\n';
        }
    });

    auto* encipher_command = app.add_subcommand("encipher", "print a text as an enciphered value");
    auto plain = std::make_shared<std::string>();
    encipher_command->add_option("TEXT", *plain, "text to encipher")->required();
    encipher_command->callback([&context, plain] {
        // Refused up front because decipher's empty result means failure, so an enciphered empty
        // text would read back as not deciphering. This is reported with kExitUsage, not
        // kExitFailure.
        if (plain->empty()) {
            context.err << "An empty text cannot be enciphered: it would not decipher.\n";
            context.exit_status = kExitUsage;
            return;
        }
        std::string hex = encipher(*plain, configured_pass_phrase());
        if (context.json) {
            context.out << json_text(nlohmann::json{{"hex", hex}});
        } else {
            context.out << hex << '\n';
        }
    });
}

}  // namespace quorvi::cli
