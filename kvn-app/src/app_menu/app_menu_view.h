#pragma once

// What the app menu's window shows and where its choices go: the window is given this object
// at its creation, binds to its properties and calls its methods; the app menu connects to its
// signals.

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

namespace kvn {

class AppMenuView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Roles: key_text, label, icon, image_source, row_index, checked, separator_before,
    // has_image, checkable.
    Q_PROPERTY(QAbstractItemModel* rows READ rows WRITE set_rows NOTIFY rows_changed)
    Q_PROPERTY(int separator_count READ separator_count WRITE set_separator_count NOTIFY separator_count_changed)
    // The row the keys or the pointer mark; -1 for none.
    Q_PROPERTY(int highlighted READ highlighted WRITE set_highlighted NOTIFY highlighted_changed)
    // Drawn faded, as the menu's levels are while the menu looks inactive.
    Q_PROPERTY(bool inactive READ inactive WRITE set_inactive NOTIFY inactive_changed)
    // Each row's shortcut letter, empty for none; only the button menu has letters.
    Q_PROPERTY(QStringList letters READ letters WRITE set_letters NOTIFY letters_changed)
    // Whether the rows offer settings; the menu's name says so, as its button's does.
    Q_PROPERTY(bool offers_settings READ offers_settings WRITE set_offers_settings NOTIFY offers_settings_changed)

public:
    using QObject::QObject;

    QAbstractItemModel* rows() const { return rows_; }
    void set_rows(QAbstractItemModel* rows);
    int separator_count() const { return separator_count_; }
    void set_separator_count(int count);
    int highlighted() const { return highlighted_; }
    void set_highlighted(int row);
    bool inactive() const { return inactive_; }
    void set_inactive(bool inactive);
    QStringList letters() const { return letters_; }
    void set_letters(const QStringList& letters);
    bool offers_settings() const { return offers_settings_; }
    void set_offers_settings(bool offers);

    // A row by its row_index; -1 closes without a choice.
    Q_INVOKABLE void choose(int index);
    // A secondary click or long press on a row, at the toolkit's screen coordinates.
    Q_INVOKABLE void open_context(int index, double x, double y);
    // A key with Ctrl or Shift that the list did not use: the row whose letter it is (ASCII case
    // ignored) or whose letter's control character it is, is chosen. True when one was.
    Q_INVOKABLE bool key_pressed(const QString& text);

Q_SIGNALS:
    void chosen(int index);
    void context_requested(int index, double x, double y);
    void rows_changed();
    void separator_count_changed();
    void highlighted_changed();
    void inactive_changed();
    void letters_changed();
    void offers_settings_changed();

private:
    QPointer<QAbstractItemModel> rows_;
    int separator_count_ = 0;
    int highlighted_ = -1;
    bool inactive_ = false;
    QStringList letters_;
    bool offers_settings_ = true;
};

}  // namespace kvn
