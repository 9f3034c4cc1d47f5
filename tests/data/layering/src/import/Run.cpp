#include <QWidget>
#include "app/TfrmMain.h"
#include "core/Texts.h"
