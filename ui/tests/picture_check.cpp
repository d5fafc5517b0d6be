/*
 * Decides whether a grabbed picture still looks like its reference, and draws a picture for tests
 * to show. A test saves its grab at grab_path(name) and then calls compare(name), which loads both
 * files and leaves the verdict to compare_images(). An empty string means a match at both levels;
 * any other text is the message to report.
 */
#include "picture_check.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

// QTemporaryDir replaces the XXXXXX with random characters, so runs side by side keep separate
// grabs.
PictureCheck::PictureCheck(QString reference_dir, QObject* parent)
    : QObject(parent), reference_dir_(std::move(reference_dir)),
      grab_dir_(QDir::temp().filePath(QStringLiteral("kvn-picture-grabs-XXXXXX"))) {}

QString PictureCheck::grab_path(const QString& name) const { return grab_dir_.filePath(name + QStringLiteral(".png")); }

QString PictureCheck::compare(const QString& name) const {
    const QString grabbed = grab_path(name);
    const QString reference = QDir(reference_dir_).filePath(name + QStringLiteral(".png"));
    const QImage actual(grabbed);
    if (actual.isNull()) return QStringLiteral("no grab at %1").arg(grabbed);
    // Comes before the reference is loaded, so a picture that has no reference yet can get its
    // first one this way.
    if (qEnvironmentVariableIntValue("KVN_UPDATE_PICTURES") == 1) {
        QFile::remove(reference);
        return actual.save(reference) ? QString() : QStringLiteral("cannot write %1").arg(reference);
    }
    const QImage expected(reference);
    if (expected.isNull()) return QStringLiteral("no reference %1").arg(reference);
    // A channel may be off by 40 of 255, and 0.4 % of the pixels by more.
    const QString difference = compare_images(actual, expected, 40, 0.004);
    if (difference.isEmpty()) return {};
    return difference + QStringLiteral(" (KVN_UPDATE_PICTURES=1 writes the grab as the reference)");
}

QImage PictureCheck::test_picture(int width, int height) const {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient ramp(0, 0, image.width(), image.height());
    ramp.setColorAt(0, QColor(0x2a, 0x7f, 0xd4));
    ramp.setColorAt(1, QColor(0xe8, 0x8a, 0x2e));
    painter.fillRect(image.rect(), ramp);
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), std::max(1, std::min(width, height) / 40)));
    // An outline reaches one pixel past its rectangle on the right and bottom, so the rectangle is
    // shrunk to keep those edges in the picture.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xff, 0xff, 0xc0));
    const int side = std::min(width, height) / 2;
    painter.drawEllipse(QRect(width / 2 - side / 2, height / 2 - side / 2, side, side));
    return image;
}

QString PictureCheck::compare_images(const QImage& actual_in, const QImage& reference_in, int channel_tolerance,
                                     double max_bad_share) {
    // The loops below index both pictures by the size of `actual`, so the sizes must be equal
    // first.
    if (actual_in.size() != reference_in.size())
        return QStringLiteral("size %1x%2, reference %3x%4")
            .arg(actual_in.width())
            .arg(actual_in.height())
            .arg(reference_in.width())
            .arg(reference_in.height());
    // Reading scan lines as QRgb needs 32-bit ARGB pixels, whatever format the files were loaded
    // in.
    const QImage actual = actual_in.convertToFormat(QImage::Format_ARGB32);
    const QImage reference = reference_in.convertToFormat(QImage::Format_ARGB32);
    qint64 bad = 0;
    int first_x = -1, first_y = -1;
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            // The largest single channel difference counts, not the sum: 30 off in all four
            // channels still passes a tolerance of 40.
            const int diff = std::max({std::abs(qRed(a[x]) - qRed(r[x])), std::abs(qGreen(a[x]) - qGreen(r[x])),
                                       std::abs(qBlue(a[x]) - qBlue(r[x])), std::abs(qAlpha(a[x]) - qAlpha(r[x]))});
            if (diff > channel_tolerance) {
                if (bad++ == 0) first_x = x, first_y = y;
            }
        }
    }
    // Rounded down: at a share of 0.004, a 64 × 64 picture allows 16 pixels (16.384), a 10 × 10
    // one none.
    const qint64 allowed = static_cast<qint64>(max_bad_share * actual.width() * actual.height());
    if (bad <= allowed) return {};
    return QStringLiteral("%1 pixels differ (first at %2,%3; %4 allowed)").arg(bad).arg(first_x).arg(first_y).arg(allowed);
}
