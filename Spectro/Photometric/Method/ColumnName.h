// Column names of the tables: the rule every method page and dialog applies, and the edit box
// that keeps the refused characters out while the user types.
#pragma once

#include <QLineEdit>
#include <QString>

namespace Photometric {

// The characters a column name may not hold: operators of the equations and characters a stream
// name cannot carry.
inline constexpr char kColumnNameRefused[] = "~^<>=!&|+-*/()\\:";

// FALSE when the name holds any of the refused characters.
bool IsValidColumnName(const QString& name);

// An edit box that refuses, with a beep, every typed refused character; other keys pass.
class CColumnNameEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CColumnNameEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace Photometric
