// One function laid out against .clang-format: its body opens on the line of its name.
int twice(int n)
{ return n*2; }
