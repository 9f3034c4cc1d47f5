#pragma once
#include <QtWidgets/QMainWindow>
