#pragma once

#include <QIcon>

// Quillory's own icon: the window's, and the Connections page's header picture.
namespace OwnIcon {

QIcon icon();

}
