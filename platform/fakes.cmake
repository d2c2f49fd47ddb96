# Fake display and keyboard for tests of the console and the whole run.
