#pragma once
// Remembers an import's progress events in order, so tests can assert where each came.

#include <QString>
#include <QStringList>

#include "core/ImportProgress.h"

class EventLog : public core::ImportProgress {
public:
    QStringList events;
    void buildStarted() override { events << QStringLiteral("build"); }
    void rowBuilt() override { events << QStringLiteral("row"); }
    void applyStarted() override { events << QStringLiteral("apply"); }
    void applyFinished(int ok) override { events << QStringLiteral("done %1").arg(ok); }
};
