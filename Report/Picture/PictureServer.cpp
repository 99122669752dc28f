// The control library's exports: the picture and its pages, served by class id.
#include "Platform/Com/ComServer.h"
#include "Report/Picture/PictureCtrl.h"
#include "Report/Picture/PicturePages.h"

namespace {

using namespace Picture;

// The page rows pass null for the two strings that the control fills with its unversioned name and
// its version. They also leave out the last two members, which then take their defaults.
const Platform::Com::ServerClass kClasses[] = {
    {CLSID_PictureCtrl, "Tessarin Picture Control", "Tessarin.PictureCtrl.1", "Tessarin.PictureCtrl", "1.0",
     &Platform::Com::createFactoryFor<CPictureCtrl>, false, kPictureMiscStatus},
    {CLSID_PictureImagePage, "Image", "Picture.CPictureImagePage", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CPictureImagePage>},
    {CLSID_PictureStylesPage, "Styles", "Picture.CPictureStylesPage", nullptr, nullptr,
     &Platform::Com::createFactoryFor<CPictureStylesPage>},
};

} // namespace

// A class missing from the table is not handed to the exports.
ORVEXA_COM_SERVER_EXPORTS(kClasses)
