# Terminal display, keyboard and their doubles.
