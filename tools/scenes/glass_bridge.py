# The glass bridge level templates.

def templates(first):
    return []
