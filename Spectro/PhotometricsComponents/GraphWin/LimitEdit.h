// The small edit box that opens over a printed axis limit and replaces that limit with what the
// user types.
#pragma once

#include "Platform/Base/Export.h"

#include <QLineEdit>
#include <QRect>

class CGraphPrv;

namespace GraphWin {

// Control ids name the limit edited.
enum : int {
    ID_LIMIT_X_LOW = 1046,
    ID_LIMIT_X_HIGH = 1047,
    ID_LIMIT_LEFT_HIGH = 1048,
    ID_LIMIT_LEFT_LOW = 1049,
    ID_LIMIT_RIGHT_HIGH = 1050,
    ID_LIMIT_RIGHT_LOW = 1051,
};

inline constexpr int kLimitEditMaxLength = 10;

class ORVEXA_EXPORT CEditLimit : public QLineEdit {
public:
    // A child of graph over rect (graph coordinates), never narrower than that.
    CEditLimit(CGraphPrv* graph, int id, const QRect& rect);

    int id() const { return m_id; }
    const QRect& creationRect() const { return m_created; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void FitToText();

    CGraphPrv* m_graph;
    int m_id;
    QRect m_created;
    bool m_done = false;
};

} // namespace GraphWin
