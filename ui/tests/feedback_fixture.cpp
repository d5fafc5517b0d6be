/*
 * Prepares what a feedback model reads: a log file in a temporary folder, plus a draft and
 * pictures held behind feedback_draft() and feedback_images(), outside the fixture. That state
 * outlives a model, so clear() has to run between cases or the pictures of one turn up in the
 * next. attach() works before make_model() too, since it accepts a null model.
 */
#include "feedback_fixture.h"

#include <QColor>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <memory>

#include "config/config.h"
#include "feedback_window/feedback_model.h"
#include "feedback_window/feedback_pictures.h"
#include "report/report_scrub.h"

namespace kvn {

FeedbackFixture::FeedbackFixture(QObject* parent) : QObject(parent) {
    QFile log(dir_.filePath(QStringLiteral("Korvelin.log")));
    if (log.open(QIODevice::WriteOnly)) {
        // Uses the folder report_home_folder() gives, so the logged path and the report code agree
        // on what the home folder is.
        const QString home = QString::fromStdString(report_home_folder().value_or("/home/tester"));
        log.write(QStringLiteral("--- Korvelin 3.2.8 gestartet ---\nMenüordner:    %1/Schreibtisch\n"
                                 "Hotkey:        control+super+KeyM\n")
                      .arg(home)
                      .toUtf8());
    }
}

FeedbackModel* FeedbackFixture::make_model(QObject* parent, const QString& message, const QString& newest) {
    Config config = default_config();
    config.language = "de";
    FeedbackModel::Context context;
    context.config = std::make_shared<const Config>(std::move(config));
    context.places_path = dir_.filePath(QStringLiteral("position.toml")).toStdString();
    context.log_file = dir_.filePath(QStringLiteral("Korvelin.log")).toStdString();
    context.support_mail = "support@korvelin.example";
    // Replaces the whole draft, and does so before the model is constructed, so the model finds it
    // from the start.
    feedback_draft() = FeedbackDraft{message.toStdString(), {}, newest.toStdString(), false, false};
    return new FeedbackModel(std::move(context), parent);
}

void FeedbackFixture::attach(FeedbackModel* model, int count, int pending) const {
    static const QColor colours[] = {QColor(0xe0, 0x40, 0x30), QColor(0x30, 0xa0, 0x50), QColor(0x30, 0x60, 0xd0)};
    FeedbackImages& images = feedback_images();
    for (int i = 0; i < count; ++i) {
        QImage preview(128, 96, QImage::Format_RGBA8888);
        // The colours restart with each call: four pictures are red, green, blue, red, but two
        // calls for one picture give red twice.
        preview.fill(colours[i % 3]);
        images.attachments.push_back(FeedbackAttachment{"picture", preview});
    }
    // Set, not added up as the attachments are; a negative count becomes 0 instead of wrapping to
    // a huge unsigned number.
    images.pending = static_cast<unsigned>(std::max(pending, 0));
    if (model) model->refresh_images();
}

void FeedbackFixture::clear() const {
    feedback_images() = FeedbackImages{};
    feedback_draft().reset();
}

}  // namespace kvn
