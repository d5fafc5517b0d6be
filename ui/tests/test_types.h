/*
 * Registers fixture classes declared in other headers as QML types, through gadgets that hold no
 * state of their own. For a singleton, the QML engine calls the static create() when the type is
 * first used and takes ownership of the result. Each engine therefore gets its own fixture, and
 * create() has to return a new object, not a shared one.
 */
#pragma once
// The helpers of the markup tests as the QML module Korvelin.Testing, so that qmllint checks the
// tests as it checks the markup.
#include <QObject>
#include <QtQml/qqml.h>

#include "feedback_fixture.h"
#include "level_fixture.h"
#include "picture_check.h"
#include "settings_fixture.h"
#include "stage_fixture.h"
#include "v1_fixture.h"

class QJSEngine;
class QQmlEngine;

namespace kvn::qml {

struct FeedbackFixtureType {
    Q_GADGET
    QML_FOREIGN(kvn::FeedbackFixture)
    QML_NAMED_ELEMENT(FeedbackFixture)
    QML_SINGLETON

public:
    static FeedbackFixture* create(QQmlEngine*, QJSEngine*) { return new FeedbackFixture; }
};

struct LevelFixtureType {
    Q_GADGET
    QML_FOREIGN(kvn::LevelFixture)
    QML_NAMED_ELEMENT(LevelFixture)
    QML_SINGLETON

public:
    static LevelFixture* create(QQmlEngine*, QJSEngine*) { return new LevelFixture; }
};

// Anonymous: markup can use an object of this type that it is handed, but cannot name or create
// one.
struct LevelFixtureModelsType {
    Q_GADGET
    QML_FOREIGN(kvn::LevelFixtureModels)
    QML_ANONYMOUS
};

struct PictureCheckType {
    Q_GADGET
    QML_FOREIGN(PictureCheck)
    QML_NAMED_ELEMENT(PictureCheck)
    QML_SINGLETON

public:
    static PictureCheck* create(QQmlEngine*, QJSEngine*) {
        // QStringLiteral needs a quoted literal, so the build has to define KVN_UI_PICTURE_DIR
        // with its quotes.
        return new PictureCheck(QStringLiteral(KVN_UI_PICTURE_DIR));
    }
};

struct StageFixtureType {
    Q_GADGET
    QML_FOREIGN(kvn::StageFixture)
    QML_NAMED_ELEMENT(StageFixture)
    QML_SINGLETON

public:
    static StageFixture* create(QQmlEngine*, QJSEngine*) { return new StageFixture; }
};

struct V1ImportFixtureType {
    Q_GADGET
    QML_FOREIGN(kvn::V1ImportFixture)
    QML_NAMED_ELEMENT(V1ImportFixture)
    QML_SINGLETON

public:
    static V1ImportFixture* create(QQmlEngine*, QJSEngine*) { return new V1ImportFixture; }
};

struct SettingsWindowFixtureType {
    Q_GADGET
    QML_FOREIGN(kvn::SettingsWindowFixture)
    QML_NAMED_ELEMENT(SettingsWindowFixture)
    QML_SINGLETON

public:
    // The one fixture here that is given the engine asking for it.
    static SettingsWindowFixture* create(QQmlEngine* engine, QJSEngine*) { return new SettingsWindowFixture(engine); }
};

}  // namespace kvn::qml
