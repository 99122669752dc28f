/*
 * Looks up the texts of the reading road in two stages: the photometric library's strings come
 * first, and a built-in English table fills in for an id that has none there. The overload with a
 * value starts from the same lookup and then formats the result, so a replaced text and a built-in
 * one take the same path. The table is constant, and the module object built over it is created
 * once and shared by later calls.
 */
#include "Spectro/Photometric/Document/ReadingStrings.h"

#include "Common/TevUtil/TextFormat.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

// Placeholders differ by entry: %s, %d, or %1 and %2. A replacement text has to keep those of its
// English entry, since the caller gets no sign of which of the two it received. IDS_READ_COPY_TIME
// is a time pattern and not a sentence: read as strftime fields, %H%M%S gives 140509 for 14:05:09.
const OrvexaStringEntry kReadingStrings[] = {
    {IDS_READ_BLANK_FROM_STANDARD, "Blank from Standard Table"},
    {IDS_READ_NEXT_REPEAT, "Press the OK button to do next repeat."},
    {IDS_READ_NO_BLANK, "There is no associated blank for this standard. Do you wish to continue?"},
    {IDS_READ_NO_ACTIVE_TABLE, "There must be an active table to take a reading."},
    {IDS_READ_NO_INSTRUMENT, "No instrument has been installed!\nPlease install an instrument before "
                             "attempting to make a connection."},
    {IDS_READ_SCAN_DATA, "Data"},
    {IDS_READ_CELL_FAILED, "Error positioning cell positioner."},
    {IDS_READ_SEP_DONE, "This file already has standard error prediction data.\nIf you continue, the data "
                        "will have to be saved to a new file. Continue?"},
    {IDS_READ_INSTRUMENT_LOCKED, "The active instrument has been locked by another module."},
    {IDS_READ_TIMED_OUT, "Instrument timed out."},
    {IDS_READ_BLANK_ROW, "Blank"},
    {IDS_READ_ENERGY_OVER, "Baseline Energy  OVER!"},
    {IDS_READ_NO_CONCENTRATION, "You must enter a concentration value for sample '%s' before you can read."},
    {IDS_READ_COPY_TIME, "%H%M%S"},
    {IDS_READ_NEW_COPY, "A new copy of the file will be created with name %s"},
    {IDS_READ_BASELINE_DONE, "Baseline completed."},
    {IDS_READ_BASELINE_STOPPED, "Baseline stopped."},
    {IDS_READ_OTHER_WINDOW,
     "Another photometric window is taking a reading. The module takes one reading at a "
     "time: wait until that reading has ended, or stop it, then read again."},
    {IDS_READ_NOTHING_TO_READ,
     "The %s has no sample to read: every sample in it has been read. Type the next sample's ID "
     "into the table's empty row (for a standard, its concentration too), then press F9."},
    {IDS_READ_INSTRUMENT_LOST,
     "The reading on the instrument \"%1\" stopped: %2.\nThe readings made before stay in the table. "
     "Check that the instrument is switched on and connected, then press F9 to connect again."},
    {IDS_READ_INSTRUMENT_BUSY,
     "The instrument \"%1\" is busy with work of its own, so nothing was read. Wait until it has "
     "finished, then press F9 again."},
    {IDS_CMD_AUTO_SCAN, "Auto scan"},
    {IDS_CMD_AUTO_ZERO_HISTORY, "Auto Zero"},
    {IDS_CMD_SIP_FAILED, "Error performing sip!\r\nPlease check all connections to sipper and reinitialize "
                         "sipper hardware if necessary."},
    {IDS_CMD_PURGE_FAILED, "Error performing purge!\r\nPlease check all connections to sipper and "
                           "reinitialize sipper hardware if necessary."},
    {IDS_CMD_CELL_POSITION, "Cell Position: %d"},
    {IDS_CMD_FILE_NAME, "Filename: %s"},
    {IDS_CMD_REPEAT, "Repeat: %d of %d"},
    {IDS_CMD_START_FAILED, "Failed to start data acquisition."},
    {IDS_CMD_CELL_BLANK_HISTORY, "Cell Blank performed in Photometric module."},
    {IDS_CMD_CELL_BLANK_CANCELLED, "Cell Blank reading is canceled. All Cell Blank data is deleted."},
};

} // namespace

QString readingString(UINT id)
{
    // Built on the first call and kept until the program ends; being local, it is not built during
    // the start-up of other files' globals.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricReading"),
                                                             kReadingStrings);
    QString text = photometricString(id);
    // The choice falls per id, so a language library that lacks one text still supplies its
    // others, and that one appears in English.
    if (text.isEmpty())
        builtIn.findString(id, text);
    return text;
}

QString readingString(UINT id, const QString& value)
{
    // For IDS_CMD_FILE_NAME in English, the value report.pho gives Filename: report.pho.
    return TevUtil::FormatTextOf(readingString(id), value);
}

} // namespace Photometric
