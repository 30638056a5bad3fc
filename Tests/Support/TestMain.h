#pragma once

#include <QString>

namespace TestMain {

// The private scratch folder of this test process; HOME and the XDG folders point into it.
QString scratch();

}
