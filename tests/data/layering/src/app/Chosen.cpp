// The window keeps its own choice here.
QString varZTName;
