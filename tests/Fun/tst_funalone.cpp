// The routines stand below the program's controls and dialogs: this program
// links every object of the routines' library and nothing of the component
// library, so it builds only while no routine needs a control or a dialog.

int main() {
    return 0;
}
