// A short coloured hint beside an entry field, such as "IBAN gültig" or
// "Prüfziffer falsch": green for a valid value, red for an invalid one,
// grey where there is nothing to judge. The hint takes no width of its own
// from the layout: it shows as much of its text as fits, cut with "…", and
// the whole text as its tool tip.
#pragma once

#include <QLabel>

namespace ui {

class HintLabel : public QLabel {
    Q_OBJECT
public:
    enum class Tone { Neutral, Good, Bad };

    explicit HintLabel(QWidget *parent = nullptr);

    // Shows `text` in the colour of `tone`; an empty text shows nothing.
    void setHint(Tone tone, const QString &text);
    Tone tone() const { return m_tone; }

    // The colour of each tone's text.
    static QColor colour(Tone tone);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Tone m_tone = Tone::Neutral;
};

} // namespace ui
