#pragma once
// The pictures a menu row draws that the software renderer cannot draw by itself: the entry's
// icon (tinted when asked), the vector glyphs (chevrons, silhouettes, arrows) rasterised at the
// device size, and soft shadows as nine-patch pictures. The markup asks `RowPictures` for an
// address; one image provider per engine answers it from the shared store.
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QQuickImageProvider>
#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>

class QQmlEngine;

namespace kvn {

// The UTF-16 position of `byte_offset` within the UTF-8 form of `text`, moved forward to the
// next character boundary and clamped to the text: records count rename positions in bytes.
int utf16_position_for_byte(const QString& text, int byte_offset);

// Absolute "M x y", "L x y", "Q cx cy x y", "A rx ry rotation large sweep x y" and "Z"
// commands; anything else ends the path.
QPainterPath parse_row_path(std::string_view commands);
// An icon of path commands in a `view` box (14 × 14 unless given), drawn into `size` pixels:
// filled with `fill`, then stroked `stroke` device pixels wide with round caps and joins; with
// a `dash` (dash and gap in view units, both above 0) stroked in dashes with flat ends.
QImage render_path_icon(std::string_view commands, QSize size, const QColor& stroke_colour, double stroke,
                        const QColor& fill, QSizeF view = QSizeF(14, 14), QPointF dash = QPointF());

// The icons handed to the markup, by the picture's own key. Rows come and go while a level
// scrolls, so the store keeps the most recently asked pictures only.
class RowPictureStore {
public:
    explicit RowPictureStore(std::size_t capacity = 4096);
    ~RowPictureStore();
    RowPictureStore(const RowPictureStore&) = delete;
    RowPictureStore& operator=(const RowPictureStore&) = delete;

    // The key under which `image` is found; a null image has none (0).
    qint64 put(const QImage& image);
    QImage find(qint64 key) const;
    // Forgets `image`: for a picture only one window showed, once that window is gone.
    void forget(const QImage& image);
    // Forgets every picture; addresses made before no longer match.
    void clear();
    std::uint64_t generation() const;
    std::size_t size() const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

// Renders the pictures behind "image://rowpictures/...".
class RowPictureProvider : public QQuickImageProvider {
public:
    explicit RowPictureProvider(std::shared_ptr<RowPictureStore> store);
    QImage requestImage(const QString& id, QSize* size, const QSize& requested_size) override;

private:
    std::shared_ptr<RowPictureStore> store_;
};

// The glyphs by name, in their design box.
struct RowGlyph {
    QSizeF box;
    std::string_view path;
    bool filled = false;
};
const RowGlyph* find_row_glyph(std::string_view name);

// A glyph drawn into `size` pixels: filled, or stroked `stroke` design units wide with round
// caps and joins; `outline` > 0 strokes a filled glyph as well, in `outline_colour`.
QImage render_row_glyph(const RowGlyph& glyph, QSize size, const QColor& colour, double stroke,
                        const QColor& outline_colour = {}, double outline = 0);
// A rounded rectangle's soft shadow as a nine-patch picture: corners of `radius` + 2 × `blur`.
QImage render_row_shadow(double radius, double blur, const QColor& colour, double scale);
// Every opaque pixel takes `tint`, keeping its own alpha.
QImage tint_picture(const QImage& image, const QColor& tint);
// `picture` filling `size` pixels: scaled to cover them with its aspect ratio kept, centred,
// what overflows cut off, and the corners cut round by `radius` pixels.
QImage render_cover_picture(const QImage& picture, QSize size, double radius);

class RowPictures : public QObject {
    Q_OBJECT

public:
    explicit RowPictures(QObject* parent = nullptr);
    // Hands out addresses of `store`'s pictures.
    explicit RowPictures(std::shared_ptr<RowPictureStore> store, QObject* parent = nullptr);

    const std::shared_ptr<RowPictureStore>& store() const { return store_; }

    // "" for a null image; a tint with alpha 0 leaves the picture as it is.
    Q_INVOKABLE QString icon_source(const QImage& image, const QColor& tint) const;
    Q_INVOKABLE QString glyph_source(const QString& name, const QColor& colour, double stroke) const;
    Q_INVOKABLE QString outlined_glyph_source(const QString& name, const QColor& fill, const QColor& outline,
                                              double outline_width) const;
    // An icon of path commands in a 14 × 14 box; "" for no commands.
    Q_INVOKABLE QString path_source(const QString& commands, const QColor& stroke_colour, double stroke,
                                    const QColor& fill) const;
    // The same in a view box of its own, stroked `stroke` device pixels wide.
    Q_INVOKABLE QString path_box_source(const QString& commands, double view_width, double view_height,
                                        const QColor& stroke_colour, double stroke, const QColor& fill) const;
    // The same stroked in dashes of `dash` and gaps of `gap` view units, unfilled.
    Q_INVOKABLE QString dashed_path_box_source(const QString& commands, double view_width, double view_height,
                                               const QColor& stroke_colour, double stroke, double dash,
                                               double gap) const;
    Q_INVOKABLE QString shadow_source(double radius, double blur, const QColor& colour) const;
    // `image` covering a box of `width` × `height` device pixels with corners of `radius`
    // (render_cover_picture); "" for a null image or an empty box.
    Q_INVOKABLE QString cover_source(const QImage& image, double width, double height, double radius) const;
    Q_INVOKABLE int rename_selection_end(const QString& text, int byte_offset) const;
    // The thinnest line that stays a whole number of device pixels: max(1, floor(scale)) / scale.
    Q_INVOKABLE double hairline(double scale) const;

private:
    std::shared_ptr<RowPictureStore> store_;
};

// The process's one instance; its store is the one every engine's provider reads.
RowPictures& row_pictures();
// Adds the provider to `engine` once.
void install_row_pictures(QQmlEngine& engine);

}  // namespace kvn
