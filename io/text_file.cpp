/*
 * Turns file bytes into text with plain line feeds, for a whole file or its start, and cuts text
 * into lines.
 */
#include "io/text_file.h"

#include "io/file_io.h"

std::string text_from_bytes(std::span<const uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Only the next input byte decides, so CR CR LF becomes CR LF, and a lone or final CR
        // stays.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text.push_back(char(bytes[i]));
    }
    return text;
}

std::vector<std::string> text_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(pos, end - pos));
        // Stepping past the feed makes "a\n\nb" give "a", "" and "b", but "a\n" only "a".
        pos = end + 1;
    }
    return lines;
}

int read_text_start(const std::string& path, uint64_t limit, std::string& text, Failure* why) {
    std::vector<uint8_t> bytes;
    // On failure the caller's text stays as it was.
    if (!read_file_start(path, limit, bytes, why)) return 0;
    text = text_from_bytes(bytes);
    return 1;
}

int read_text_file(const std::string& path, uint64_t limit, std::string& text, Failure* why) {
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, limit, bytes, why)) return 0;
    text = text_from_bytes(bytes);
    return 1;
}
