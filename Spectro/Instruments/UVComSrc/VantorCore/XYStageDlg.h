// CXYStageDlg: the X-Y stage panel that the attachment page shows for the X-Y stage. It searches
// the stage's origin, moves it (base position, coordinates, sample placement position), sets the
// axis and sample types, and selects, transfers, clears and checks the sequence file.
//
// Every command runs with the panel's commands disabled; the stage waits show the status window,
// which disables the panel's window while the stage moves. A failed command leaves only
// "&Initialize" enabled until a command succeeds.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYSequence.h"

#include <QSpinBox>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class IStageStatusWindow;

namespace UVCom {

class CVantorControl;

// A stage coordinate: any integer can be typed (Move checks it), the arrows stay within the axis
// limits, and "-" stands for a coordinate the stage does not know.
class CStageCoordinateBox : public QSpinBox {
public:
    static constexpr int Unknown = -100000;
    explicit CStageCoordinateBox(QWidget* parent);
    void setLimits(int lo, int hi) { m_lo = lo, m_hi = hi; }
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_lo = 15, m_hi = 295;
};

class CXYStageDlg : public QWidget {
    Q_OBJECT
public:
    // Placement state: where the panel last took the stage.
    enum Placement { Elsewhere = 0, AtBase = 1, AtPlacement = 2 };

    CXYStageDlg(CVantorControl* driver, QString sequenceFile, bool editable, QWidget* parent = nullptr);
    ~CXYStageDlg() override;

    QString sequenceFile() const { return m_path; }
    // What choosing a file in the open-file dialog does.
    void chooseSequenceFile(const QString& path);
    // Parses the selected file and sends the block to the stage (shows every failure).
    HRESULT transfer();

    bool communicates() const { return m_communicates; }
    bool stageInitialised() const { return m_initialised; }
    int placement() const { return m_placement; }

    // The placement dialog's choice (0 stop, 1 return, 2 origin search then return, -1 cancelled);
    // replaceable so that a test can answer it.
    std::function<int(QWidget* owner)> askNextOperation;
    // The sequence check dialog; replaceable likewise.
    std::function<void(QWidget* owner)> runSequenceCheck;

private:
    void buildControls();
    // Runs a stage command with the panel's commands disabled; shows a failure; then refreshes.
    void command(const std::function<HRESULT()>& run);
    bool refresh();
    void updateControls();
    bool sequenceStored();
    HRESULT originSearch();
    HRESULT clearStored();
    HRESULT placeSample();
    void onMove();
    void onSampleType(int index);
    void onBrowse();
    void onCheck();
    QString registeredSequenceFile() const;

    CVantorControl* m_driver;
    QString m_path;
    bool m_editable;
    bool m_communicates = false;
    bool m_initialised = false;
    bool m_refreshed = false;
    bool m_failed = false;
    bool m_busy = false;
    int m_placement = Elsewhere;
    int m_axisType = 0;
    std::shared_ptr<IStageStatusWindow> m_previousWindow;

    QPushButton* m_initialize;
    QLabel* m_axisLabel;
    QComboBox* m_axis;
    QLabel* m_sampleLabel;
    QComboBox* m_sample;
    QGroupBox* m_position;
    QLabel* m_xLabel;
    QLabel* m_yLabel;
    CStageCoordinateBox* m_x;
    CStageCoordinateBox* m_y;
    QPushButton* m_base;
    QPushButton* m_move;
    QPushButton* m_place;
    QGroupBox* m_file;
    QLineEdit* m_name;
    QPushButton* m_browse;
    QPushButton* m_transfer;
    QPushButton* m_clear;
    QPushButton* m_check;
};

} // namespace UVCom
