# The rock paper scissors level templates.

def templates(first):
    return []
