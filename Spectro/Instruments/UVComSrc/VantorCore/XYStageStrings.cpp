/*
 * Finds the stage's texts by id and turns a sequence parse result into a message. A lookup tries
 * the current language resource, then the table here, then vantorString, and the first hit wins.
 * Parse results map to a text and to an id in two parallel switches, and the text has its
 * placeholders filled by format. xyStageMessage hands the finished text to the message service.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageStrings.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYSequence.h"

namespace UVCom {

namespace {

// Texts with %d or %s are templates: the lookup returns them unfilled, and the caller must replace
// the placeholders before showing them.
const OrvexaStringEntry StageStrings[] = {
    {5100, "X-Y Stage sequence file (*.xys)|*.xys|All Files (*.*)|*.*||"},
    {5101, "&X (mm):"},
    {5102, "&Y (mm):"},
    {5103, "&R (mm):"},
    {5104, "&Theta (deg.):"},
    {5236, "Please input sequence file name."},
    {5237, "Specified sequence file is not correct."},
    {5238, "Please enter an integer between %d and %d."},
    {5264, "Too long file name."},
    {5275, "Sequence File"},
    {5279, "If the hatch is opened, \nthe Stage will stop in urgent."},
    {5280, "!! Urgency Stop is Disabled !!"},
    {5281, "If Urgency Stop is Disabled, X-Y Stage will not stop when the hatch is opened.\nSince it is accompanied "
           "by danger, please take great care about a setup."},
    {5290, "Moving Stage..."},
    {5291, "Searching the Origin..."},
    {5292, "You cannot change the safety setting, because the stage is in Urgency Stop now.\nPlease try again after "
           "closing the hatch."},
    {5293, "The Urgency Stop Function setting could not be changed."},
    {5294, "The stage has already arrived at the purpose position."},
    {5295, "X (mm):"},
    {5296, "Y (mm):"},
    {5297, "R (mm):"},
    {5298, "Theta (deg.):"},
    {5300, "Parameter Error in Line %d: Arguments of '%s' command are wrong."},
    {5301, "Command Error in Line %d: '%s' is undefined command."},
    {5302, "Parameter Error in Line %d: An argument of '%s' command has invalid value."},
    {5303, "The number of commands amounted to 1024. The commands beyond the 1024th command were not read."},
    {5317, "Line Error in Line %d: The line is longer than 512 characters."},
    {5318, "The sequence file %s is larger than 1 MB. It was not read."},
};

const Platform::Resources::ResourceModule& stageModule()
{
    // Built on the first lookup and kept for the rest of the program, so the returned reference
    // stays valid.
    static const Platform::Resources::ResourceModule module(QStringLiteral("vantor-stage"), StageStrings);
    return module;
}

// printf-style %d and %s in order.
QString format(QString text, int number, const QString& name = {})
{
    text.replace(QLatin1String("%d"), QString::number(number));
    text.replace(QLatin1String("%s"), name);
    return text;
}

} // namespace

QString xyStageString(UINT id)
{
    // findString reports a hit by its return value and fills text, so a missing id falls through
    // to the next source. A null current resource is skipped.
    QString text;
    if (Platform::Resources::ResourceHandle current = Platform::Resources::currentResourceHandle();
        current && current->findString(id, text))
        return text;
    if (stageModule().findString(id, text))
        return text;
    return vantorString(id);
}

QString xySequenceMessage(const XYSequenceParse& parse)
{
    switch (parse.error) {
    case XYSequenceParse::WrongArguments:
        return format(xyStageString(5300), parse.line, parse.text);
    case XYSequenceParse::UndefinedCommand:
        return format(xyStageString(5301), parse.line, parse.text);
    case XYSequenceParse::InvalidValue:
        return format(xyStageString(5302), parse.line, parse.text);
    case XYSequenceParse::LineTooLong:
        return format(xyStageString(5317), parse.line);
    case XYSequenceParse::FileTooLarge:
        // The built-in text 5318 names only the file, so the 0 is a filler that does not appear.
        return format(xyStageString(5318), 0, parse.text);
    default:
        // The shortened-file notice is reached only when no error case matched; a parse with both
        // an error and truncated set reports the error alone.
        return parse.truncated ? xyStageString(5303) : QString();
    }
}

// Repeats the choices of xySequenceMessage, with 0 where that returns an empty text. A new error
// kind needs a case in both, or the id and the text shown will disagree.
UINT xySequenceMessageId(const XYSequenceParse& parse)
{
    switch (parse.error) {
    case XYSequenceParse::WrongArguments: return 5300;
    case XYSequenceParse::UndefinedCommand: return 5301;
    case XYSequenceParse::InvalidValue: return 5302;
    case XYSequenceParse::LineTooLong: return 5317;
    case XYSequenceParse::FileTooLarge: return 5318;
    default: return parse.truncated ? 5303 : 0;
    }
}

// Shows the text exactly as looked up, so an id whose text has placeholders belongs with the
// overload that takes a formatted text.
int xyStageMessage(UINT id, UINT style, QWidget* owner)
{
    return xyStageMessage(id, xyStageString(id), style, owner);
}

int xyStageMessage(UINT id, const QString& text, UINT style, QWidget* owner)
{
    TevUtil::Message message;
    // The id travels along even when the text was formatted by the caller, so the message service
    // still receives the string's number.
    message.id = id;
    message.text = text;
    message.style = style;
    message.parent = owner;
    message.caption = vantorString(1);
    return TevUtil::messageService().show(message);
}

} // namespace UVCom
