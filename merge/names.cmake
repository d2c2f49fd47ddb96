# Duplicate detection: name keys and the name table.
