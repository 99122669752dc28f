// The ids of the texts the routines look up in the caller's string table.
#pragma once

namespace LegacyFiles {

enum : unsigned {
    IDS_OPEN_FILE_ERROR = 21161, // error opening the file
    IDS_MODE_BASE = 21213,       // + mode 1..5: transmittance .. intensity
    IDS_PARAGRAPH_MEASUREMENT = 21229,
    IDS_TO = 21258,         // " to " between two wavelengths
    IDS_SPEED_BASE = 21286, // + speed code 1..4: fast .. very slow
    IDS_LABEL_SLIT = 21291,
    IDS_LABEL_SPEED = 21292,
    IDS_LABEL_MODE = 21293,
    IDS_LABEL_INTERVAL = 21294,
    IDS_LABEL_RANGE = 21340,
    IDS_LABEL_WAVELENGTH = 21373,
    IDS_PARAGRAPH_MARKER = 21455, // the row label that closes a paragraph
    IDS_PARAGRAPH_INSTRUMENT = 21456,
    IDS_LABEL_INSTRUMENT_TYPE = 21526,
    IDS_SLIT_QUESTION = 21542, // were the data measured with an RX-610 (emulation)?
    IDS_RX230_SERIES = 21548,
};

} // namespace LegacyFiles
