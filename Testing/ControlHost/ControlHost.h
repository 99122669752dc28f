// A test host window holding one control as a report page holds it, a property page opened on a
// control in a window of its own, and what the control tests share besides: interfaces asked for
// with a check, drawing into an image, screenshots kept when ORVEXA_SCREENSHOTS names a folder.
// Storage helpers are in Testing/StorageHelpers.h.
#pragma once

#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/PropertyPage.h"
#include "Platform/Com/Unknown.h"
#include "Testing/StorageHelpers.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace Testing {

template <class Control> struct ControlHost {
    explicit ControlHost(QSize windowSize = QSize(420, 260), QRect geometry = QRect(10, 10, 400, 240))
    {
        if (windowSize.isValid())
            window.resize(windowSize);
        control = new Control;
        // The host's reference: the control goes with the last Release, not with the window.
        ref = ComPtr<IDispatch>(static_cast<IDispatch*>(control));
        control->setParent(&window);
        control->setGeometry(geometry);
    }
    Control* operator->() const { return control; }
    QWidget window;
    Control* control;
    ComPtr<IDispatch> ref;
};

// A page opened on one object in its own window (the pinned sheet's place), shown and active.
template <class Page> struct PageHost {
    explicit PageHost(IUnknown* object, QSize size = QSize(420, 260))
    {
        page = new Page;
        ref = ComPtr<IPropertyPage>(static_cast<IPropertyPage*>(page));
        EXPECT_EQ(ref->SetObjects(1, &object), S_OK);
        window.resize(size);
        EXPECT_EQ(ref->Activate(&window), S_OK);
        page->setGeometry(QRect(QPoint(0, 0), size));
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    Page* page;
    ComPtr<IPropertyPage> ref;
};

template <class I> ComPtr<I> queryAs(IUnknown* object)
{
    ComPtr<I> out;
    EXPECT_EQ(object->QueryInterface(I::iid, out.putVoid()), S_OK);
    return out;
}

// A document's menu provider that adds no commands and allows or refuses the control's standard
// ones (print, properties), as a container's document does.
class StandardCommandsProvider : public Platform::Com::ComObject<ITevContextMenu> {
public:
    explicit StandardCommandsProvider(bool allow = true) : allow(allow) {}
    HRESULT AddMenuItems(QMenu*, UINT index, IUnknown*) override { return HRESULT(index); }
    HRESULT InvokeCommand(UINT, IUnknown*) override { return S_OK; }
    HRESULT GetCommandString(UINT, char*, UINT, IUnknown*) override { return E_NOTIMPL; }
    HRESULT GetCommandState(UINT, TevContextMenuUI*, IUnknown*) override { return S_OK; }
    HRESULT OnMenuEvent(UINT, quintptr, qintptr, IUnknown*) override { return S_OK; }
    HRESULT IsStandardCommandAllowed(UINT, IUnknown*) override { return allow ? S_OK : S_FALSE; }
    bool allow;
};

// The control drawn through its view object's path into an image of size filled with background.
inline QImage drawControl(TevOcx::CTevOleControl* control, QSize size, QColor background = Qt::white,
                          QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(background);
    QPainter p(&image);
    EXPECT_EQ(control->DrawTo(&p, QRect(QPoint(0, 0), size)), S_OK);
    return image;
}

// The texts of the messages a recording service was shown.
inline QStringList messageTexts(const TevUtil::RecordingMessageService& messages)
{
    QStringList out;
    for (const TevUtil::Message& m : messages.messages())
        out << m.text;
    return out;
}

inline void saveShot(const QImage& image, const char* name)
{
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        image.save(QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS"), name));
}

} // namespace Testing
