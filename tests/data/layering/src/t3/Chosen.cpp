// A T3 step that reads a process-wide choice instead of the account sets it is handed.
extern QString varDBT3Name;
QString linkedYear() { return varDBT3Name; }
