/*
 * Turns lists of file paths into the bytes other programs read from the clipboard, and turns their
 * bytes back into paths or a web link. Outgoing paths are percent-encoded byte by byte, except in
 * the plain text form. Incoming data is decoded to text, cut at the first NUL and split into
 * trimmed lines, and the lines that can hold an address are tried as local files. A web link is
 * considered only when none of them gave a path. The functions keep no state of their own.
 */
#include "x11/clipboard_content.h"

#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cstring>

#include "weblink/web_url.h"
#include "xdg/xdg_paths.h"

namespace kvn {

namespace {

constexpr std::size_t clipboard_link_max_bytes = 8192;

bool clipboard_byte_stays(unsigned char byte) {
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) return true;
    // strchr also finds the terminator of its list, so without the second test a zero byte would
    // count as one that stays.
    return std::strchr("!$&'()*+,-./:=@_~", byte) != nullptr && byte != 0;
}

QString clipboard_text_of(std::string_view type, std::string_view data) {
    QString text;
    if (type == "text/x-moz-url") {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        // Clearing the lowest bit drops an odd last byte: 7 bytes are decoded as 6, three whole
        // UTF-16 units.
        text = decoder(QByteArrayView(data.data(), static_cast<qsizetype>(data.size() & ~std::size_t{1})));
    } else {
        text = QString::fromUtf8(data.data(), static_cast<qsizetype>(data.size()));
    }
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    return text;
}

// Lines split at line feeds, a carriage return before one dropped, trimmed.
QStringList clipboard_lines_of(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) line = line.trimmed();
    return lines;
}

// A folder's address may end in "/" (a browser's listing of files writes it so); its name is
// still its last part, and its folder the one above it.
std::optional<std::filesystem::path> clipboard_line_path(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    auto path = file_uri_to_path(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!path) return path;
    // "/home/a/" becomes "/home/a", while the root "/" keeps its one character.
    std::string text = path->native();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return std::filesystem::path(std::move(text));
}

bool clipboard_has_hidden_chars(const QString& text) {
    for (const QChar c : text) {
        switch (c.category()) {
            case QChar::Other_Control:
            case QChar::Other_Format:
            case QChar::Separator_Line:
            case QChar::Separator_Paragraph:
            case QChar::Other_Surrogate:
            case QChar::Other_NotAssigned: return true;
            default: break;
        }
        // The decoder puts U+FFFD where bytes were not valid text, so an address damaged that way
        // is refused.
        if (c == QChar(0xFFFD)) return true;
    }
    return false;
}

bool clipboard_is_web_link(const QString& candidate) {
    if (static_cast<std::size_t>(candidate.toUtf8().size()) > clipboard_link_max_bytes) return false;
    if (clipboard_has_hidden_chars(candidate)) return false;
    // The web links' own rules, as a pasted address meets them: a space or a "|" that a browser
    // leaves as it is gets encoded when the link is written.
    return normalize_web_url(candidate.toStdString()).has_value();
}

}  // namespace

std::string percent_encode_path(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (clipboard_byte_stays(byte)) {
            out += c;
        } else {
            out += '%';
            // The high half of the byte comes first: a space, 0x20, becomes %20, and the two UTF-8
            // bytes C3 A9 become %C3%A9.
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

std::optional<std::string> served_clipboard_data(ServedFormat format, const ClipboardContent& content) {
    std::string data;
    switch (format) {
        case ServedFormat::gnome_copied_files:
            data = content.cut ? "cut" : "copy";
            for (const auto& path : content.paths) data += "\nfile://" + percent_encode_path(path);
            return data;
        case ServedFormat::uri_list:
            for (const auto& path : content.paths) data += "file://" + percent_encode_path(path) + "\r\n";
            return data;
        case ServedFormat::kde_cut_selection:
            if (!content.cut) return std::nullopt;
            return std::string("1");
        case ServedFormat::text:
            for (const auto& path : content.paths) {
                // Comparing addresses instead of values finds the first element even when the same
                // path is listed twice.
                if (&path != &content.paths.front()) data += '\n';
                // The detour through QString replaces invalid bytes, so this form is valid UTF-8;
                // the URI forms keep the path's bytes exactly.
                data += QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())).toUtf8().toStdString();
            }
            return data;
    }
    return std::nullopt;
}

std::vector<std::uint32_t> atoms_from_bytes(std::string_view bytes) {
    // Ten bytes give two atoms and the last two bytes are ignored. Copying avoids reading integers
    // from an address that may not be aligned for them.
    std::vector<std::uint32_t> atoms(bytes.size() / 4);
    if (!atoms.empty()) std::memcpy(atoms.data(), bytes.data(), atoms.size() * 4);
    return atoms;
}

bool atom_list_contains(const std::vector<std::uint32_t>& atoms, std::uint32_t atom) {
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

std::optional<ClipboardFiles> decode_copied_files_list(std::string_view data) {
    ClipboardFiles files;
    bool marked = false;
    for (const QString& line : clipboard_lines_of(clipboard_text_of("", data))) {
        if (line.isEmpty()) continue;
        // The first line that is not empty must be the mark; after it, lines that are no local
        // file are passed over without failing the list.
        if (!marked) {
            if (line == QLatin1String("cut")) files.cut = true;
            else if (line != QLatin1String("copy")) return std::nullopt;
            marked = true;
            continue;
        }
        if (auto path = clipboard_line_path(line)) files.paths.push_back(std::move(*path));
    }
    if (files.paths.empty()) return std::nullopt;
    return files;
}

std::optional<PastedContent> parse_clipboard_content(std::string_view type, std::string_view data) {
    const QStringList lines = clipboard_lines_of(clipboard_text_of(type, data));
    QStringList candidates;
    std::optional<QString> title;
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;
        if (type == "text/uri-list") {
            // Lines starting with "#" are comments in a URI list.
            if (!line.startsWith(QLatin1Char('#'))) candidates.push_back(line);
        } else if (candidates.isEmpty()) {
            candidates.push_back(line);
        } else {
            // Outside a URI list the first filled line is the address and the second the title;
            // later lines are not looked at.
            title = line;
            break;
        }
    }
    PastedContent content;
    for (const QString& candidate : candidates) {
        if (auto path = clipboard_line_path(candidate)) content.paths.push_back(std::move(*path));
    }
    // Paths win over a link: one local file among several web addresses gives just that file.
    if (!content.paths.empty()) return content;
    if (candidates.isEmpty() || !clipboard_is_web_link(candidates.front())) return std::nullopt;
    content.web_link = candidates.front().toStdString();
    if (title) content.title = title->toStdString();
    return content;
}

}  // namespace kvn
