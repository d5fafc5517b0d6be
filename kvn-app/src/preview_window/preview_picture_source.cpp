/*
 * Puts each picture into one shared store and answers with an address made of its key and the
 * store's generation. The provider added to the engine reads that same store, so it must be
 * installed before the window loads such addresses.
 */
#include "preview_window/preview_picture_source.h"

#include <QQmlEngine>

#include <memory>

#include "level_ui/row_pictures.h"

namespace kvn {

namespace {

constexpr auto preview_pictures_provider_name = "previewpictures";
// The picture shown, the one before it and a page.
constexpr std::size_t preview_pictures_kept = 3;

const std::shared_ptr<RowPictureStore>& preview_picture_store() {
    // Allocated once and never freed, so no destructor takes the store away at exit while an
    // engine may still use it.
    static const auto* store = new std::shared_ptr<RowPictureStore>(std::make_shared<RowPictureStore>(preview_pictures_kept));
    return *store;
}

}  // namespace

QString preview_picture_source(const QImage& image) {
    const auto& store = preview_picture_store();
    const qint64 key = store->put(image);
    if (key == 0) return {};
    return QStringLiteral("image://%1/icon/%2/%3/none")
        .arg(QLatin1String(preview_pictures_provider_name))
        .arg(key)
        .arg(store->generation());
}

void forget_preview_pictures() {
    preview_picture_store()->clear();
}

void install_preview_pictures(QQmlEngine& engine) {
    if (engine.imageProvider(QLatin1String(preview_pictures_provider_name))) return;
    engine.addImageProvider(QLatin1String(preview_pictures_provider_name), new RowPictureProvider(preview_picture_store()));
}

}  // namespace kvn
