#include "open_entry/web_links.h"

#include <QString>
#include <QUrl>

#include "weblink/link_file.h"

namespace kvn {

namespace {

constexpr std::size_t web_link_max_bytes = 8192;

QString web_link_text(std::string_view url) {
    return QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()));
}

bool web_link_hidden_chars(const QString& text) {
    for (const QChar c : text) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format) return true;
        if (c == QChar(0xFFFD)) return true;  // bytes that were no UTF-8
    }
    return false;
}

}  // namespace

std::optional<std::string> percent_encode_url(std::string_view url) {
    const QUrl parsed(web_link_text(url), QUrl::TolerantMode);
    if (!parsed.isValid() || parsed.isRelative()) return std::nullopt;
    const QByteArray encoded = parsed.toEncoded();
    if (encoded.isEmpty()) return std::nullopt;
    return encoded.toStdString();
}

bool url_is_openable(std::string_view url) {
    if (url.size() > web_link_max_bytes) return false;
    const QString text = web_link_text(url);
    if (web_link_hidden_chars(text)) return false;
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative()) return false;
    // "http:///x" parses, but names no place to go.
    const QString scheme = parsed.scheme().toLower();
    const bool needs_host = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    return !needs_host || !parsed.host().isEmpty();
}

WebLinkService web_link_service() {
    WebLinkService service;
    service.read_web_link = [](const std::filesystem::path& path) { return read_web_link(path); };
    service.percent_encode_url = percent_encode_url;
    service.url_is_openable = url_is_openable;
    return service;
}

}  // namespace kvn
