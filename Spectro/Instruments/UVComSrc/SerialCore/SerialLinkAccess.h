// What a collaborator of the serial driver object needs of the object's link: the handle, whether
// it may talk now, the command level, and the object's answer to a failed exchange. The driver
// object implements it; collaborators call it under the object's lock.
#pragma once

#include "Spectro/Instruments/CmdLink32/CmdLink32.h"

namespace UVCom {

class SerialLinkAccess {
public:
    virtual UVSystemHandle handle() const = 0;
    // E_HANDLE without a link, 0x800400AA while a run owns it, else S_OK.
    virtual HRESULT needIdle() const = 0;
    // Connected and no run.
    virtual bool idle() const = 0;
    // The instrument's command level (0, 1 or 2); a failed query answers fail().
    virtual HRESULT commandLevel(int* level) = 0;
    // The link's last code, translated; the link closed.
    virtual HRESULT fail() = 0;

protected:
    ~SerialLinkAccess() = default;
};

} // namespace UVCom
