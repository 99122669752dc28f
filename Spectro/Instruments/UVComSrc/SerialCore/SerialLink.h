// The serial driver object's link to cmdlink32: the handle, the measurement state, the connected
// instrument's system type, the connection and what a failed exchange does (translate the code and
// close the link). The driver object owns one; its collaborators use it through SerialLinkAccess,
// all under the object's lock.
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/SerialLinkAccess.h"

#include <functional>

namespace UVCom {

class CSerialLink final : public SerialLinkAccess {
public:
    CSerialLink() = default;
    ~CSerialLink();
    CSerialLink(const CSerialLink&) = delete;
    CSerialLink& operator=(const CSerialLink&) = delete;

    // A run may still read the port when the link closes: beforeClose asks it to stop (cmdlink32
    // ends it before it frees the port), afterClose lets its buffers go.
    void setCloseHandlers(std::function<void()> beforeClose, std::function<void()> afterClose)
    {
        m_beforeClose = std::move(beforeClose);
        m_afterClose = std::move(afterClose);
    }

    // Connects on the port, up to five attempts; INSTR_E_TYPE (closed) when the instrument is not
    // of the family's system type. Idle when connected.
    HRESULT connect(int port, int familyCode);
    // Closes the link when there is one; NotConnected then.
    void close();

    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    // The connected instrument's system type, -1 without a link.
    int systemType() const { return m_systemType; }

    UVSystemHandle handle() const override { return m_handle; }
    HRESULT needIdle() const override;
    bool idle() const override;
    HRESULT commandLevel(int* level) override;
    HRESULT fail() override;

private:
    UVSystemHandle m_handle = nullptr;
    int m_port = 0;  // of the last connect, for the words of a failure
    int m_state = 0; // NotConnected
    int m_systemType = -1;
    std::function<void()> m_beforeClose;
    std::function<void()> m_afterClose;
};

} // namespace UVCom
