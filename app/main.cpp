// Process entry: the game runs with its current directory in the data tree.
int WinMain(void* instance, void* previous, const char* cmdline, int show);

int main(void) { return WinMain(nullptr, nullptr, "", 1); }
