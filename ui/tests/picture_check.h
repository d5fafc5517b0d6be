#pragma once
// Compares a grabbed picture of the markup with its committed reference, pixel by pixel with a
// small tolerance, so a change in the look shows up in review. KVN_UPDATE_PICTURES=1 writes the
// grab as the new reference instead. The grabs, a mismatch's too, are removed with the check, so
// a run leaves nothing in the temporary folder.
#include <QImage>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

class PictureCheck : public QObject {
    Q_OBJECT

public:
    explicit PictureCheck(QString reference_dir, QObject* parent = nullptr);

    // Where the test saves a grab before comparing it.
    Q_INVOKABLE QString grab_path(const QString& name) const;
    // "" when the grab matches `name`.png; otherwise what differs.
    Q_INVOKABLE QString compare(const QString& name) const;

    // A picture to show in a test: a diagonal colour ramp of `width` × `height` pixels with a
    // dark frame and a light circle, so its scale and place can be seen.
    Q_INVOKABLE QImage test_picture(int width, int height) const;

    // A channel may differ by `channel_tolerance`; at most `max_bad_share` of the pixels may
    // differ by more.
    static QString compare_images(const QImage& actual, const QImage& reference, int channel_tolerance,
                                  double max_bad_share);

private:
    QString reference_dir_;
    QTemporaryDir grab_dir_;
};
