// Turns the UTF-8 text table into a header of Big5 constants. Fails (exit status 1, with the
// line named) on a malformed line, a repeated name, or a text that Big5 cannot hold exactly.
//
//   cantora_text_table <table.tsv> <output header>

#include <iconv.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One table entry: the text after its escapes are resolved, and the same text in the target
// encoding.
struct Text {
    std::string name;
    std::string utf8;
    std::string big5;
};

// Converts the whole text; false on any byte sequence the target code page cannot hold.
bool convert(const std::string& text, const char* toCode, const char* fromCode, std::string& converted) {
    iconv_t converter = iconv_open(toCode, fromCode);
    // iconv_open reports an unsupported pair of encodings this way; converted is then left
    // untouched.
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    // Four output bytes for each input byte, plus 16: a three-byte character gets 28.
    std::vector<char> output(text.size() * 4 + 16);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* out = output.data();
    size_t outLeft = output.size();
    // iconv moves out forward and lowers outLeft as it writes. The second call, with no input,
    // flushes what the converter still holds and runs only if the first succeeded.
    bool ok = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) &&
              iconv(converter, nullptr, nullptr, &out, &outLeft) != static_cast<size_t>(-1);
    iconv_close(converter);
    // Filled on failure too, with the part converted so far, so callers must check the result
    // first.
    converted.assign(output.data(), static_cast<size_t>(out - output.data()));
    return ok;
}

// The name becomes part of a C++ identifier, so it takes only letters and digits after a capital;
// an underscore is refused. The casts matter because the character functions are undefined for
// negative values.
bool validName(const std::string& name) {
    if (name.empty() || !std::isupper(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    for (char character : name) {
        if (!std::isalnum(static_cast<unsigned char>(character))) {
            return false;
        }
    }
    return true;
}

// "\n" is a line feed and "\\" a backslash; any other backslash is an error.
bool unescape(const std::string& escaped, std::string& text) {
    text.clear();
    for (size_t index = 0; index < escaped.size(); ++index) {
        if (escaped[index] != '\\') {
            text.push_back(escaped[index]);
            continue;
        }
        // Steps onto the character after the backslash, so both are consumed together: two
        // backslashes and an n give a backslash and an n, not a line feed. A backslash at the very
        // end fails.
        if (++index >= escaped.size()) {
            return false;
        }
        if (escaped[index] == 'n') {
            text.push_back('\n');
        } else if (escaped[index] == '\\') {
            text.push_back('\\');
        } else {
            return false;
        }
    }
    return true;
}

// Every byte as \xHH, so that no escape can swallow the character after it.
std::string literal(const std::string& bytes) {
    std::string result = "\"";
    char hex[8];
    // The unsigned type keeps a byte such as 0xA4 at two digits; a negative char would print as
    // FFFFFFA4.
    for (unsigned char byte : bytes) {
        std::snprintf(hex, sizeof(hex), "\\x%02X", byte);
        result += hex;
    }
    return result + "\"";
}

// Writes line feeds back as backslash and n, so that the text stays within its one-line comment in
// the header.
std::string commentText(const std::string& utf8) {
    std::string result;
    for (char character : utf8) {
        result += character == '\n' ? std::string("\\n") : std::string(1, character);
    }
    return result;
}

bool fail(const std::string& table, int line, const std::string& message) {
    std::cerr << table << ":" << line << ": " << message << "\n";
    return false;
}

bool readTable(const std::string& table, std::vector<Text>& texts) {
    std::ifstream input(table, std::ios::binary);
    if (!input) {
        return fail(table, 0, "cannot read the table");
    }
    std::set<std::string> names;
    std::string line;
    // The count rises for skipped lines too, so messages name the real line in the table.
    for (int number = 1; std::getline(input, line); ++number) {
        // Drops the carriage return of a CRLF line ending, which would otherwise become part of
        // the text.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t tab = line.find('\t');
        Text text;
        text.name = line.substr(0, tab);
        // Without a tab the name is the whole line, so this check must come before the text is cut
        // out at tab + 1. Only the first tab separates; later ones belong to the text.
        if (tab == std::string::npos || !validName(text.name)) {
            return fail(table, number, "expected an UpperCamelCase name, a tab and the text");
        }
        if (!names.insert(text.name).second) {
            return fail(table, number, "the name " + text.name + " is used twice");
        }
        if (!unescape(line.substr(tab + 1), text.utf8) || text.utf8.empty()) {
            return fail(table, number, "empty text or a backslash other than \\n and \\\\");
        }
        // Converting back and comparing catches a conversion that reports success but changes a
        // character.
        std::string back;
        if (!convert(text.utf8, "BIG5", "UTF-8", text.big5) || !convert(text.big5, "UTF-8", "BIG5", back) ||
            back != text.utf8) {
            return fail(table, number, "Big5 cannot hold the text of " + text.name);
        }
        texts.push_back(std::move(text));
    }
    return true;
}

// Builds the header in memory so that main can compare it with the old file. The constants come
// first because kAll refers to them. An entry Ok with the text OK becomes kOk with the bytes
// \x4F\x4B.
std::string header(const std::vector<Text>& texts) {
    std::ostringstream out;
    out << "#pragma once\n\n"
        << "// Generated from tools/texts/texts.tsv by cantora_text_table; edit the table, not this file.\n"
        << "// Every user-facing text in Big5: show them through FUtils::String::AnsiToUtf8.\n\n"
        << "namespace Texts {\n\n";
    for (const Text& text : texts) {
        out << "// " << commentText(text.utf8) << "\n"
            << "inline constexpr char k" << text.name << "[] = " << literal(text.big5) << ";\n";
    }
    out << "\n// The whole table with each text's UTF-8 source, for checking the conversion.\n"
        << "struct Entry {\n    const char* name;\n    const char* big5;\n    const char* utf8;\n};\n\n"
        << "inline constexpr Entry kAll[] = {\n";
    for (const Text& text : texts) {
        out << "    {\"" << text.name << "\", k" << text.name << ", " << literal(text.utf8) << "},\n";
    }
    out << "};\n\n}  // namespace Texts\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cantora_text_table <table.tsv> <output header>\n";
        return 2;
    }
    std::vector<Text> texts;
    // A failing table ends the run before the output file is opened, so the previous header stays
    // as it was.
    if (!readTable(argv[1], texts)) {
        return 1;
    }
    std::string contents = header(texts);
    std::ifstream existing(argv[2], std::ios::binary);
    std::ostringstream previous;
    previous << existing.rdbuf();
    // If there is no earlier header, the stream is in a failed state and the file is written.
    if (existing && previous.str() == contents) {
        return 0;  // unchanged: keep the timestamp, nothing recompiles
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output << contents;
    return output.good() ? 0 : 1;
}
