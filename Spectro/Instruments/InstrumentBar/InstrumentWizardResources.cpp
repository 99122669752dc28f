/*
 * Looks up the texts of instrument installation by id and shows them in message boxes. A lookup
 * asks the bar's language library first and falls back to a module made from the English table
 * below, so a library that lacks an id still leads to a readable message. BarMessage takes its
 * text through that same lookup, fills in the placeholders and passes text, style, id and parent
 * to the message service, whose answer it returns. The one state kept here is the fallback module,
 * which lives until the program ends.
 */
#include "Spectro/Instruments/InstrumentBar/InstrumentWizardResources.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBarResources.h"

namespace InstrumentBar {

namespace {

// Some entries are sentence ends in lower case, made to fill a placeholder of another entry.
// IDS_ADD_FAILED with "Late" and IDS_ADD_FAILED_NAME_TAKEN reads: The instrument "Late" could not
// be added: another instrument has that name.
const OrvexaStringEntry kWizardStrings[] = {
    {IDS_WIZARD_CAPTION, "Add Instrument Wizard"},
    {IDS_NO_INSTRUMENT_SELECTED, "There is no instrument selected."},
    {IDS_SOURCE_NOT_FOUND, "Source file %1 not found. Unable to install instrument."},
    {IDS_EXISTING_NEWER,
     "The existing file (%1) is newer than the one you are attempting to install (%2). Do "
     "you wish to continue?"},
    {IDS_EXISTING_SAME, "The existing file (%1) is the same version as the one you are attempting to install "
                        "(%2). Do you wish to continue?"},
    {IDS_NO_VALID_SCRIPT, "No valid instrument installation file found."},
    {IDS_COLUMN_ITEM, "Item"},
    {IDS_COLUMN_SERIAL_NO, "Serial No."},
    {IDS_SERIAL_ITEM_INSTRUMENT, "Instrument"},
    {IDS_NAME_IN_USE, "The instrument name is already in use."},
    {IDS_FILES_NOT_COPIED, "One or more of the files could not be copied."},
    {IDS_FILES_IN_USE,
     "One or more of the files are currently in use and could not be copied. The installation "
     "will be completed the next time you run the software."},
    {IDS_SETUP_NOT_COMPLETED, "The instrument setup could not be completed because one or more of the files "
                              "could not be copied."},
    {IDS_ERROR_COPYING, "Error copying from %1 to %2: %3"},
    {IDS_ERROR_COPYING_NO_TEXT, "Error copying from %1 to %2"},
    {IDS_DEFAULT_NAME, "Instrument %1"},
    {IDS_SCRIPT_VERSION_UNKNOWN, "The version of this installation script is unknown."},
    {IDS_NAME_EMPTY, "You must supply an instrument name."},
    {IDS_SERIAL_FIRST_LINE, "Please enter both of the columns for the first line."},
    {IDS_NAME_BAD_CHARACTERS, "An instrument name can not contain any of the following characters:\n"
                              "\\ / : * ? \" < > |"},
    {IDS_MODEL_NAME_REFUSED, "The installation script names the instrument model \"%1\", which cannot be "
                             "installed: a model name must not be empty or hold '/' or '\\'."},
    {IDS_NOT_PLAIN_FILE, "only a plain file name inside the driver folder can be installed."},
    {IDS_ADD_FAILED, "The instrument \"%1\" could not be added: %2"},
    {IDS_ADD_FAILED_DRIVER, "its driver could not be created."},
    {IDS_ADD_FAILED_RENAME, "its settings could not be moved to its name in the registry: %1"},
    {IDS_WORKING_KEY_GONE, "they are no longer in the instrument registry (the wizard's key \"%1\" was "
                           "deleted meanwhile)."},
    {IDS_REGISTRY_ACCESS_DENIED, "access denied: this account may not change the laboratory's instrument "
                                 "registry."},
    {IDS_REGISTRY_ERROR, "the registry could not be written (error %1)."},
    {IDS_ADD_FAILED_NAME_TAKEN, "another instrument has that name."},
    {IDS_INSTALL_CAPTION, "Install From Disk"},
    {IDS_SELECT_CAPTION, "Select Instrument driver"},
};

const Platform::Resources::ResourceModule& builtIn()
{
    // A function-local static is built at the first call, which comes when the language library
    // first lacks an id. Its address stays valid afterwards, as loadString needs.
    static const Platform::Resources::ResourceModule module(QStringLiteral("instrumentbar-wizard"),
                                                            kWizardStrings);
    return module;
}

} // namespace

QString wizardString(UINT id)
{
    QString text;
    // The order gives a translation precedence over the built-in text; the second call runs only
    // when the first fails.
    if (Platform::Resources::loadString(barResources(), id, text) ||
        Platform::Resources::loadString(&builtIn(), id, text))
        return text;
    return {};
}

int BarMessage(UINT id, UINT style, const QStringList& args, QWidget* parent)
{
    QString text = wizardString(id);
    // Each arg() call replaces the lowest-numbered placeholder still in the text, so args must
    // come in the order of the numbers: for IDS_ERROR_COPYING the source, the target, then the
    // reason.
    for (const QString& a : args)
        text = text.arg(a);
    TevUtil::Message m;
    m.text = text;
    m.style = style;
    m.id = id;
    m.parent = parent;
    return TevUtil::messageService().show(m);
}

} // namespace InstrumentBar
