// photometerbar: the in-process server of the photometer status bar extension.
#include "Platform/Com/ComServer.h"
#include "Spectro/Instruments/PhotometerBar/PhotometerBar.h"

namespace {

const Platform::Com::ServerClass kClasses[] = {
    {PhotometerBar::CLSID_PhotometerBar, "PhotometerBar", "TESSARIN.PhotometerBar.1", "TESSARIN.PhotometerBar", "1.0",
     &Platform::Com::createFactoryFor<PhotometerBar::CPhotometerBar>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)
