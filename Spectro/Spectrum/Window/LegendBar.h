// The legend bar of the spectrum window is the framework's CLegendBar, and its links page the
// framework's CLinksPPG.
#pragma once

#include "Spectro/ModuleFramework/LegendBar.h"
#include "Spectro/ModuleFramework/LinksPage.h"
