// An extension of the container: a COM object that docks a bar in the main frame or offers a
// service (the instrument bar, the photometer status bar, ...).
#pragma once

#include "Platform/Com/Unknown.h"
#include "Platform/Registry/Registry.h"

class QWidget;

struct ITEVExtension : IUnknown {
    static constexpr IID iid = makeGuid("{D8468E81-753A-11D0-ACA7-444553540000}");
    // The extension keeps its registry key; the container passes 0. A failure makes the
    // extension unusable.
    virtual HRESULT Initialize(const Platform::Registry::Key& key, LONG reserved) = 0;
    // The extension creates and docks its bar in the main frame and keeps the command id of its
    // View-menu item.
    virtual HRESULT Create(QWidget* mainFrame, UINT commandId) = 0;
    // The extension saves its state and destroys its bar; the container passes 0.
    virtual HRESULT Destroy(LONG reserved) = 0;
};
