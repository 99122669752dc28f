// The X-Y stage panel's two dialogs: the sequence check, which steps the stored sequence command
// by command, and the choice of what follows a sample placement.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;
class CVantorDevice;

namespace UVCom {

// "Sequence check": opens at the sequence's first command; "&Prev" and "&Next" step it. A failed
// step leaves only "Exit".
class CXYSequenceCheckDlg : public QDialog {
    Q_OBJECT
public:
    CXYSequenceCheckDlg(CVantorDevice& device, QWidget* parent = nullptr);
    // The first step (also run when the dialog is first shown).
    void start();
    // mode 0: go to command `value`; mode 1: step by `value`. The HRESULT of the step.
    HRESULT step(int mode, int value);

    QString sequenceText() const;
    QPushButton* prevButton() const { return m_prev; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* exitButton() const { return m_exit; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void display(int current, int count, int axisType, int first, int second);

    CVantorDevice& m_device;
    bool m_started = false;
    int m_shownCommand = -1;
    int m_shownAxis = 0;
    QLabel* m_number;
    QLabel* m_firstLabel;
    QLabel* m_first;
    QLabel* m_secondLabel;
    QLabel* m_second;
    QPushButton* m_prev;
    QPushButton* m_next;
    QPushButton* m_exit;
};

// "X-Y Stage Status Display" after the stage reached the sample placement position: what to do
// next. OK stays disabled until a choice is made.
class CXYPlacementDlg : public QDialog {
    Q_OBJECT
public:
    enum Choice { Stop = 0, Return = 1, SearchThenReturn = 2 };
    explicit CXYPlacementDlg(QWidget* parent = nullptr);
    int choice() const;
    QPushButton* okButton() const { return m_ok; }
    void choose(int choice);

protected:
    void reject() override {} // a choice is needed: Escape does not close it

private:
    QButtonGroup* m_choices;
    QPushButton* m_ok;
};

} // namespace UVCom
