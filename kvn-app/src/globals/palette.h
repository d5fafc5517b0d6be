#pragma once
// The colours the toolkit's standard widgets (push buttons, combo boxes, line fields, text
// areas) draw with, following the desktop's colour scheme and accent colour.
#include <QColor>

#include "globals/window_globals.h"

namespace kvn {

class Palette : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(int colour_scheme READ colour_scheme NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accent_text READ accent_text NOTIFY changed)
    Q_PROPERTY(QColor window READ window NOTIFY changed)
    Q_PROPERTY(QColor window_text READ window_text NOTIFY changed)
    Q_PROPERTY(QColor base READ base NOTIFY changed)
    Q_PROPERTY(QColor alternate_base READ alternate_base NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor button READ button NOTIFY changed)
    Q_PROPERTY(QColor button_text READ button_text NOTIFY changed)
    Q_PROPERTY(QColor mid READ mid NOTIFY changed)
    Q_PROPERTY(QColor placeholder_text READ placeholder_text NOTIFY changed)
    Q_PROPERTY(QColor disabled_text READ disabled_text NOTIFY changed)

public:
    explicit Palette(UiContext& context, QObject* parent = nullptr);

    // The scheme the desktop reports: 0 none, 1 dark, 2 light.
    int colour_scheme() const;
    // The desktop's accent in the hue and saturation it gives, at the lightness of the
    // built-in accent, so text on it stays readable; the built-in accent without one.
    QColor accent() const;
    QColor accent_text() const;
    // A fill for accent_text, the accent or a shade of it, that the text reads on.
    Q_INVOKABLE QColor under_accent_text(const QColor& fill) const;
    // Text of a disabled widget: plainly fainter than its enabled text.
    QColor disabled_text() const;
    QColor window() const;
    QColor window_text() const;
    QColor base() const;
    QColor alternate_base() const;
    QColor text() const;
    QColor button() const;
    QColor button_text() const;
    QColor mid() const;
    QColor placeholder_text() const;

Q_SIGNALS:
    void changed();

private:
    bool dark() const { return colour_scheme() == 1; }
    UiContext& context_;
};

class SchemeSelector : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY changed)

public:
    explicit SchemeSelector(Palette& palette, QObject* parent = nullptr);
    bool dark() const { return palette_.colour_scheme() == 1; }

Q_SIGNALS:
    void changed();

private:
    Palette& palette_;
};

}  // namespace kvn
