#include "zjsondataref.h"

#include "zjson_p.h"

using namespace ZJsonPrivate;

static_assert(sizeof(ZJsonDataRef) == sizeof(void *), "ZJsonDataRef is one pointer");

ZJsonDataRef::ZJsonDataRef(Data *data) noexcept : m_data(data)
{
    if (m_data)
        ++m_data->ref;
}

ZJsonDataRef::ZJsonDataRef(const ZJsonDataRef &other) noexcept : m_data(other.m_data)
{
    if (m_data)
        ++m_data->ref;
}

ZJsonDataRef &ZJsonDataRef::operator=(const ZJsonDataRef &other) noexcept
{
    // The new holder is counted first, so that assigning a reference to one of the
    // same block never frees it on the way.
    if (other.m_data)
        ++other.m_data->ref;
    Data::release(m_data);
    m_data = other.m_data;
    return *this;
}

ZJsonDataRef::~ZJsonDataRef()
{
    Data::release(m_data);
}
