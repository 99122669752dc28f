// The photometric module's texts shared by its parts, by their string ids.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

namespace Photometric {

enum : UINT {
    IDR_PHOTOMETRIC_TYPE = 22500,     // the document template's strings
    IDS_FILTER_SAMPLE = 22521,        // "Sample Files (*.unk)|*.unk|"
    IDS_FILTER_STANDARD = 22522,      // "Standard Files (*.std)|*.std|"
    IDS_FILTER_PHOTOMETRIC = 22523,   // "Photometric Files (*.pho)|*.pho|"
    IDS_FILTER_METHOD = 22525,        // "Methods (*.pmd)|*.pmd|"
    IDS_FILTER_ALL = 22527,           // "All Files (*.*)|*.*|"
    IDS_FILTER_PREVIOUS = 22530,      // "Previous Files (*.std;*.mwq;*.qnt;*.pho)|..."
    IDS_SECURE_OBJECT_NAME = 22622,   // "Tessarin Photometric Module"
    IDS_MODULE_NAME = 22708,          // "Photometric"
    IDS_FILENAME_EMPTY = 24065,       // "Please enter a Filename."
    IDS_FOLDER_CREATE_ASK = 24066,    // "Directory does not exist! Do you want to create it?"
    IDS_FOLDER_CREATE_FAILED = 24067, // "Failed to create directory! Try another path."
    IDS_FILENAME_CHARACTERS = 24069,  // "A filename can not contain any of the following characters: ..."
    IDS_COLUMN_NAME_CHARACTERS =
        24100,                // "A column name can not contain any of the following characters: ..."
    IDS_FILTER_ASCII = 22531, // "ASCII (*.txt)|*.txt|"
};

// The go-to-wavelength dialog's template and texts.
enum : UINT {
    IDD_GOTO_WL = 22508,
    IDC_GOTO_WL_LABEL = 5068,
    IDS_GOTO_TITLE = Spectrum::dialogTextId(IDD_GOTO_WL, 0),
    IDS_GOTO_WAVELENGTH = Spectrum::dialogTextId(IDD_GOTO_WL, IDC_GOTO_WL_LABEL),
};

// The baseline dialog's template and texts.
enum : UINT {
    IDD_BASELINE = 22511,
    IDS_BASELINE_TITLE = Spectrum::dialogTextId(IDD_BASELINE, 0),
    IDS_BASELINE_RANGE = Spectrum::dialogTextId(IDD_BASELINE, 1059),
    IDS_BASELINE_START = Spectrum::dialogTextId(IDD_BASELINE, 1060),
    IDS_BASELINE_END = Spectrum::dialogTextId(IDD_BASELINE, 1061),
    IDS_WAVELENGTHS_MUST_DIFFER = 22572, // "The wavelengths must be different."
};

// The automatic scan's and the baseline's texts.
enum : UINT {
    IDS_SLEWING = 22552,                // "Slewing ..."
    IDS_PHOTOMETER_SETUP = 22615,       // "Photometer Setup"
    IDS_BASELINE_HISTORY = 24902,       // the history line of a baseline (printf form)
    IDS_BASELINE_HISTORY_SPEED = 24903, // ... naming the scan speed and sampling interval
    IDS_SLIT_UNKNOWN = 24904,           // "unknown"
    IDS_SCAN_POINTS_IMPOSSIBLE = 24905, // a range and interval that give no usable scan
};

} // namespace Photometric
