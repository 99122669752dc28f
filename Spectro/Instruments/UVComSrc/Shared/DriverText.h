// Texts that every instrument driver hands out: the lists of the instrument interfaces (one
// dimensional BSTR arrays in the caller's VARIANT) and names copied into the caller's buffer.
#pragma once

#include "Container/Interfaces/ISpectroInstrument.h"
#include "Platform/Com/Automation.h"

#include <QByteArray>
#include <QStringList>

namespace UVCom {

// E_POINTER for no VARIANT, E_OUTOFMEMORY (nothing left behind) when the array cannot be made.
HRESULT textArray(VARIANT* out, const QStringList& texts);
// The text cut to size - 1 bytes and terminated; E_POINTER for no buffer or no room.
HRESULT copyToBuffer(const QByteArray& text, char* buffer, int size);

// The texts of a one-dimensional BSTR array (empty for any other VARIANT).
QStringList textsOf(const VARIANT& array);

// ISpectroInstrumentAdvise::Advise: the sink held so far is released; a null object is
// E_POINTER; else the object's IHistoryAdviseSink is kept and the query's result returned.
HRESULT adviseHistory(ComPtr<IHistoryAdviseSink>& held, IUnknown* object);

// One array of lines to a history sink (nothing without one).
void sendHistory(IHistoryAdviseSink* sink, const QStringList& lines);

} // namespace UVCom
