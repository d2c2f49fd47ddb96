# POSIX file system and its doubles.
