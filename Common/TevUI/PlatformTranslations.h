// Qt's own texts (standard buttons, the colour, font and file dialogs, the wizard's and the line
// edit's texts) in the user's language. The program calls it once its QApplication exists and
// again when the user's locale changes; the suite's own texts come from its language libraries
// and stay as they are.
#pragma once

#include "Platform/Base/Export.h"

#include <QLocale>
#include <QString>

namespace TevUI {

// Installs Qt's translation of its own texts for locale from directory (empty: where Qt keeps
// its translations, which the package qt6-translations-l10n fills), replacing the one installed
// by an earlier call. False when there is no application or no translation for the locale (Qt's
// texts then stay English); the earlier translation is removed in any case.
ORVEXA_EXPORT bool LoadPlatformTranslations(const QLocale& locale, const QString& directory = {});

} // namespace TevUI
