// A small help pop-up for cells and columns of the table controls: the text word-wrapped after 39
// columns, on the tool-tip colours, with a shadow. It closes itself when it loses the focus or is
// clicked (and deletes itself: create it with new and forget it).
#pragma once

#include "Platform/Base/Export.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class ORVEXA_EXPORT CTEVWhatIsThisWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int WrapColumn = 39;
    static constexpr int ShadowWidth = 6;
    static constexpr int TextInset = 7;

    // The text with its line breaks put in, ready to draw.
    struct Layout {
        QString text;            // "&" doubled, CR LF at the wraps
        int lines = 0;           // lines of the text (LFs, wraps and an unfinished last line)
        bool doubleByte = false; // the text has wide (East Asian) characters
    };
    static Layout LayoutText(const QString& text);
    static bool IsTerminalChar(QChar c);

    CTEVWhatIsThisWnd();
    CTEVWhatIsThisWnd(QWidget* parent, const QString& text);
    ~CTEVWhatIsThisWnd() override;

    void SetText(const QString& text) { m_text = text; }
    const QString& GetText() const { return m_text; }
    const QString& laidOutText() const { return m_laidOut; }

    // Lays the text out in the parent's font, sizes itself for it and shows itself at pos (screen
    // coordinates). Without a parent there is no font to measure with: nothing is shown.
    bool Create(const QPoint& pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QFont drawFont() const;
    void dismiss();

    QString m_text;
    QString m_laidOut;
    QPointer<QWidget> m_parent;
};
