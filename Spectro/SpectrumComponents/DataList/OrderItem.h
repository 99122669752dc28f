// An item of the column order list: anything that has a place in an ordered list.
#pragma once

namespace DataList {

class CPropOrderItem {
public:
    virtual ~CPropOrderItem() = default;
    CPropOrderItem() = default;
    CPropOrderItem(const CPropOrderItem&) = default;
    CPropOrderItem& operator=(const CPropOrderItem&) = default;

    int m_nOrder = 0; // place in its list, from 0
};

} // namespace DataList
