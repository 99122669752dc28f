// CVantorCellChanger: the changer's type, initialisation, position and moves.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorCellChanger.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDeviceSteps.h"

using namespace VantorSteps;
using UVCom::LinkFault;

// Turns a 1-based attachment code into the instrument's own type number by table: 2 gives 5, 4
// gives 2, 6 gives 3. Entry 0 only fills the gap so that the code can index directly; the range
// test returns 0 before any other code reaches the table.
int CVantorCellChanger::MultiCellTypeOf(int attachmentType)
{
    static constexpr int types[7] = {0, 1, 5, 6, 2, 4, 3};
    return attachmentType >= 1 && attachmentType <= 6 ? types[attachmentType] : 0;
}

UVCom::LinkStatus CVantorCellChanger::InitializeMultiCell(int attachmentType)
{
    // A code without a type is refused here only while the link is idle; otherwise the call goes
    // on and m_link.run answers for the link's state.
    if (m_link.idle() && MultiCellTypeOf(attachmentType) == 0)
        return LinkFault::InvalidArgument;
    const int type = MultiCellTypeOf(attachmentType);
    if (const LinkStatus status =
            m_link.run([&](int* e) { return Uv3ExecuteMultiCellInitialization(m_link.handle(), e, type); });
        !status)
        return status;
    // The operation must have been started before it is polled here, which is why a failed start
    // returns above.
    return m_link.waitOperation(
        [&](int* e, WORD* p) { return Uv3CheckMultiCellInitialization(m_link.handle(), e, p); });
}

UVCom::LinkResult<int> CVantorCellChanger::GetMultiCellType()
{
    return m_link.read<int>([&](int* e, int* type) { return Uv3GetMultiCellType(m_link.handle(), e, type); });
}

UVCom::LinkStatus CVantorCellChanger::MoveToCell(int cell)
{
    const LinkResult<int> type = GetMultiCellType();
    if (!type)
        return type.fault();
    // A type below 1 means no changer, so no move is sent. The cell number is passed on as given.
    if (*type < 1)
        return LinkFault::Hardware;
    return m_link.run([&](int* e) { return Uv3SetMultiCellPosition(m_link.handle(), e, cell); });
}

UVCom::LinkResult<int> CVantorCellChanger::GetCellPosition()
{
    const LinkResult<int> type = GetMultiCellType();
    if (!type)
        return {type.fault(), 0};
    if (*type < 1)
        return {LinkFault::Hardware, 0};
    int cell = 0;
    const LinkStatus status =
        m_link.run([&](int* e) { return Uv3GetMultiCellPosition(m_link.handle(), e, &cell); });
    return {status.fault(), cell};
}
