// CLumetaFileExportDlg: the conditions under which a data set was measured, as the earlier
// package's data files record them: positions in fixed per-family tables of slit widths and
// sampling intervals, a scan speed, and a comment. It answers table positions, not values; when
// the chosen sampling interval is not the data set's own (marked "*"), it also answers that
// interval, to which the caller resamples the data before writing.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace Spectrum {

// One instrument family of the earlier package: its slit-width entries (12 positions) and its
// sampling-interval entries (6 positions, each marked " " when it is the data set's own interval,
// "*" when the data must be interpolated); "none" where the family has no such position.
struct LumetaFamily {
    QString name;
    QStringList slits;
    QStringList intervals;
};

// The six families' tables for data sampled at interval (nm).
ORVEXA_EXPORT QVector<LumetaFamily> BuildLumetaFamilies(double interval);
// The family that measured with an instrument of this model text ("RX-620"...): the two
// characters after the first "-" against each family's; RX-620 and RX-630 are the RX-610's
// family; 0 (the first) for an unknown model or one without "-".
ORVEXA_EXPORT int LumetaFamilyOfModel(const QString& model, const QVector<LumetaFamily>& families);

class ORVEXA_EXPORT CLumetaFileExportDlg : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 21511,
        IDC_COMMENT = 306,
        IDC_SCAN_SPEED = 1017,
        IDC_SAMPLING = 1081,
        IDC_SLIT = 1082,
        IDC_INSTRUMENT = 1083,
        IDC_ICON = 1084,
        IDC_INTERPOLATION_NOTE = 1085,
        IDC_SAMPLING_LABEL = 1086,
        IDC_SPEED_LABEL = 1087,
        IDC_INSTRUMENT_LABEL = 1088,
        IDC_SLIT_LABEL = 1089,
        IDC_COMMENT_LABEL = 1090,
        IDC_INSTRUMENT_NOTE = 1091,
    };
    static constexpr int kMaxComment = 60;

    CLumetaFileExportDlg(double samplingInterval, QWidget* parent = nullptr);

    QString m_strComment;
    int m_nSamplingIndex = -1;
    int m_nScanSpeed = -1;
    int m_nSlitIndex = -1;
    double m_dSamplingInterval;
    QVector<LumetaFamily> m_instruments;

    QComboBox* instrumentCombo() const { return m_instrument; }
    QComboBox* speedCombo() const { return m_speed; }
    QComboBox* slitCombo() const { return m_slit; }
    QComboBox* samplingCombo() const { return m_sampling; }
    QLineEdit* commentEdit() const { return m_comment; }

    void OnSelChangeInstrument();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void BuildInstrumentTable();
    // The family of the container's current instrument; the first without one.
    int currentFamily() const;

    QComboBox* m_instrument;
    QComboBox* m_speed;
    QComboBox* m_slit;
    QComboBox* m_sampling;
    QLineEdit* m_comment;
    QLabel* m_icon;
    QLabel* m_interpolationNote;
    QLabel* m_instrumentNote;
};

} // namespace Spectrum
