#include "Connector.h"

#include "DiskAccess.h"

Access DiskConnector::access() const
{
    return DiskAccess::canRead(path()) ? Access::granted : Access::denied;
}

QCoro::Task<bool> DiskConnector::requestAccess() const
{
    co_return access() == Access::granted;
}
