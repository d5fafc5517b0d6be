/*
 * Turns paths into clipboard data and back. Writing offers the same files in three forms: URLs,
 * the marker with its copy-or-cut word, and plain text. Reading takes the paths from the URLs
 * alone and uses the marker just to tell a cut from a copy.
 */
#include "menu_keys/entry_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace kvn {

namespace {

constexpr const char* entry_clipboard_marker = "x-special/gnome-copied-files";

QClipboard* entry_clipboard_board() {
    // `QGuiApplication::clipboard()` needs a GUI application; under a plain `QCoreApplication`, or
    // none, callers get null.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

QMimeData* files_mime_data(const std::vector<std::filesystem::path>& paths, bool cut) {
    QList<QUrl> urls;
    QByteArray marker = cut ? "cut" : "copy";
    QString plain;
    for (const auto& path : paths) {
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path.string()));
        urls.push_back(url);
        marker += '\n' + url.toEncoded();
        if (!plain.isEmpty()) plain += '\n';
        plain += QString::fromStdString(path.string());
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    data->setData(QString::fromLatin1(entry_clipboard_marker), marker);
    data->setText(plain);
    return data;
}

std::optional<ClipboardFiles> mime_data_files(const QMimeData& data) {
    ClipboardFiles files;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) files.paths.emplace_back(url.toLocalFile().toStdString());
    }
    if (files.paths.empty()) return std::nullopt;
    const QByteArray marker = data.data(QString::fromLatin1(entry_clipboard_marker));
    // The word has to be complete, so "cutter" is no cut; missing marker data is empty and reads
    // as a copy.
    files.cut = marker.startsWith("cut\n") || marker == "cut";
    return files;
}

bool put_files_on_clipboard(const std::vector<std::filesystem::path>& paths, bool cut) {
    QClipboard* board = entry_clipboard_board();
    if (!board) return false;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    board->setMimeData(files_mime_data(paths, cut));
    return true;
}

std::optional<ClipboardFiles> clipboard_files() {
    QClipboard* board = entry_clipboard_board();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data) return std::nullopt;
    return mime_data_files(*data);
}

}  // namespace kvn
