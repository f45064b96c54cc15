// Links the whole core library into a program that has no Qt at all.
int main() {
    return 0;
}
