// Run-time classes of regresslib: clients pick solutions and axes by class record, and the
// calibration-curve templates create the objects from those records.
#pragma once

#include "Platform/Base/Export.h"

#include <string_view>

namespace RegressLib {

class CObject;

// Names one class of the library, its base and, for concrete classes, how to create one.
struct ORVEXA_EXPORT CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    CObject* (*m_pfnCreateObject)(); // null for abstract classes

    // A new object of this class owned by the caller, or null for an abstract class.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

// Root of the library's classes; holds no data.
class ORVEXA_EXPORT CObject {
public:
    virtual ~CObject();
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* cls) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

} // namespace RegressLib

// Declares the class record class<Name> and GetRuntimeClass; DYNCREATE also a CreateObject.
#define REGRESS_DECLARE_DYNAMIC(name)                                                                        \
public:                                                                                                      \
    static const ::RegressLib::CRuntimeClass class##name;                                                    \
    const ::RegressLib::CRuntimeClass* GetRuntimeClass() const override;

#define REGRESS_DECLARE_DYNCREATE(name)                                                                      \
    REGRESS_DECLARE_DYNAMIC(name)                                                                            \
    static ::RegressLib::CObject* CreateObject();

#define REGRESS_IMPLEMENT_DYNAMIC(name, base)                                                                \
    const ::RegressLib::CRuntimeClass name::class##name = {#name, &base::class##base, nullptr};              \
    const ::RegressLib::CRuntimeClass* name::GetRuntimeClass() const                                         \
    {                                                                                                        \
        return &class##name;                                                                                 \
    }

#define REGRESS_IMPLEMENT_DYNCREATE(name, base)                                                              \
    ::RegressLib::CObject* name::CreateObject()                                                              \
    {                                                                                                        \
        return new name;                                                                                     \
    }                                                                                                        \
    const ::RegressLib::CRuntimeClass name::class##name = {#name, &base::class##base, &name::CreateObject};  \
    const ::RegressLib::CRuntimeClass* name::GetRuntimeClass() const                                         \
    {                                                                                                        \
        return &class##name;                                                                                 \
    }
